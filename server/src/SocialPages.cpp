/*
 * Builds the HTML of the sandbox's dialogs as strings: login, consent, sharing, inviting friends
 * and errors. Apart from the error page, a page takes its head from AppHead or UserHead and its
 * form from FormStart, then hands the finished body to Document, which adds the shell and the
 * style. The forms post back to frame.action with the form token, and the name and value of the
 * pressed button tell what the user chose. Nothing is kept between calls. Text is escaped at the
 * point where it enters the markup, so callers pass it in plain.
 */
#include "SocialPages.h"

#include "SocialRequest.h"

namespace score {

namespace {

// Document copies this into a style element as it stands, so a page needs no separate stylesheet
// request. The css delimiter of the raw string lets quotes and parentheses appear freely inside.
// The class names are shared with the markup below and have to be changed in both places.
constexpr const char* kStyle = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#eef1f6;color:#1c1e21;
 font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","DejaVu Sans",sans-serif}
.bar{background:#2d5be3;color:#fff;padding:11px 18px;font-weight:700;font-size:16px;letter-spacing:.2px}
.bar span{font-weight:400;opacity:.8;margin-left:6px;font-size:13px}
.card{max-width:460px;margin:28px auto;background:#fff;border-radius:12px;padding:22px;
 box-shadow:0 1px 2px rgba(0,0,0,.08),0 6px 24px rgba(0,0,0,.08)}
@media (max-width:500px){.card{margin:0;border-radius:0;box-shadow:none;min-height:calc(100vh - 44px)}}
h1{font-size:20px;margin:0 0 2px}
.sub{color:#606770;margin:0}
.head{display:flex;align-items:center;gap:14px;margin-bottom:18px}
.icon{flex:none;width:52px;height:52px;border-radius:14px;color:#fff;text-align:center;
 font:700 28px/52px system-ui,sans-serif;background:linear-gradient(135deg,#ff9a3d,#e5413a)}
.avatar{flex:none;width:44px;height:44px;border-radius:50%;background:#dfe3ea}
.avatar.big{width:72px;height:72px}
.list{list-style:none;margin:0;padding:0;border-top:1px solid #e4e6eb}
.row{display:flex;align-items:center;gap:12px;padding:10px 2px;border-bottom:1px solid #e4e6eb}
.row .name{flex:1;font-weight:600;min-width:0;overflow-wrap:anywhere}
label.row{cursor:pointer}
label.row:hover{background:#f5f7fa}
input[type=checkbox]{width:20px;height:20px;accent-color:#2d5be3}
.me{display:flex;flex-direction:column;align-items:center;gap:8px;margin:6px 0 14px;text-align:center}
.ask{margin:0 0 10px}
button{font:inherit;font-weight:600;border:0;border-radius:8px;padding:10px 18px;cursor:pointer}
.primary{background:#2d5be3;color:#fff}
.primary:hover{background:#244bc0}
.secondary{background:#e4e6eb;color:#1c1e21}
.secondary:hover{background:#d8dadf}
.small{padding:6px 14px}
.link{background:none;color:#2d5be3;padding:4px;font-weight:400}
.actions{display:flex;gap:10px;justify-content:flex-end;margin-top:18px}
.actions.stack{flex-direction:column}
.actions.stack button{width:100%}
textarea{width:100%;min-height:76px;resize:vertical;font:inherit;padding:10px;border:1px solid #ccd0d5;
 border-radius:8px}
.preview{border:1px solid #dadde1;border-radius:10px;overflow:hidden;margin-top:12px;background:#f7f8fa}
.preview img,.preview .blank{display:block;width:100%;height:160px;object-fit:cover}
.preview .blank{background:linear-gradient(135deg,#ffd166,#ef476f);color:#fff;
 font:700 40px/160px system-ui,sans-serif;text-align:center}
.preview .text{padding:10px 12px}
.preview .host{color:#606770;font-size:12px;text-transform:uppercase;letter-spacing:.4px;
 overflow-wrap:anywhere}
.preview .title{font-weight:700;margin:2px 0;overflow-wrap:anywhere}
.preview .desc{color:#4b4f56;font-size:14px;overflow-wrap:anywhere}
.message{background:#f5f7fa;border-radius:8px;padding:10px 12px;margin:0 0 12px;overflow-wrap:anywhere}
.error{background:#fdecea;color:#a8261c;border-radius:8px;padding:9px 12px;margin:0 0 12px}
.note{color:#8a8d91;font-size:12px;margin-top:14px;text-align:center}
)css";

// The image address is the graph's picture path for the user's id, which is answered without a
// token, so a plain img element can load it. extra goes into the class attribute unescaped and
// must be a literal that begins with a space: " big" gives the classes "avatar big".
std::string Picture(const SocialUser& user, const char* extra = "") {
  return std::string("<img class=\"avatar") + extra + "\" alt=\"\" src=\"" +
         HtmlEscape(std::string(kSocialPrefix) + user.id + "/picture") + "\">";
}

// Escapes the title but inserts body as finished markup, so whatever text the body contains must
// have been escaped by the caller.
std::string Document(std::string_view title, std::string_view body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
         "<title>" +
         HtmlEscape(title) + "</title><style>" + kStyle +
         "</style></head><body><div class=\"bar\">social<span>sandbox</span></div>"
         "<main class=\"card\">" +
         std::string(body) + "</main></body></html>\n";
}

// Opens the form and leaves it open: the page adds its fields and buttons and has to write the
// closing tag itself. The hidden form_token travels back with the post.
std::string FormStart(const PageFrame& frame) {
  return "<form method=\"post\" action=\"" + HtmlEscape(frame.action) +
         "\"><input type=\"hidden\" name=\"form_token\" value=\"" + HtmlEscape(frame.formToken) +
         "\">";
}

// Escapes title and sub itself; text escaped beforehand would show its entities on the page. A
// question mark stands in for an empty app name, so the icon tile is not blank.
std::string AppHead(const PageFrame& frame, std::string_view title, std::string_view sub) {
  const std::string initial = frame.appName.empty() ? "?" : frame.appName.substr(0, 1);
  return "<div class=\"head\"><div class=\"icon\" aria-hidden=\"true\">" + HtmlEscape(initial) +
         "</div><div><h1>" + HtmlEscape(title) + "</h1><p class=\"sub\">" + HtmlEscape(sub) +
         "</p></div></div>";
}

std::string UserHead(const SocialUser& user, std::string_view title) {
  return "<div class=\"head\">" + Picture(user) + "<div><h1>" + HtmlEscape(title) +
         "</h1><p class=\"sub\">" + HtmlEscape(user.name) + "</p></div></div>";
}

}  // namespace

// Returns plain text, which ConsentPage escapes. With the reads "public profile" and "friend list"
// and publish set, the app Trambolt gets "Trambolt would like to access your public profile and
// friend list. Trambolt would like to post scores on your behalf." With no reads and no publish
// the result is empty.
std::string ConsentSentence(std::string_view appName, const std::vector<std::string>& reads,
                            bool publish) {
  const std::string app(appName);
  std::string text;
  if (!reads.empty()) {
    text = app + " would like to access your ";
    for (size_t i = 0; i < reads.size(); ++i) {
      // The last item is joined with "and", earlier ones with commas: three reads come out as "a,
      // b and c", and a single one gets no joiner.
      if (i > 0) text += i + 1 == reads.size() ? " and " : ", ";
      text += reads[i];
    }
    text += ".";
  }
  // The space is added only when a sentence about reads comes before, so that a text about
  // publishing alone does not start with a blank.
  if (publish)
    text += (text.empty() ? "" : " ") + app + " would like to post scores on your behalf.";
  return text;
}

// One form holds the whole list. A browser sends the name and value of just the button that was
// pressed, so the post carries either login with that user's login name or choice=cancel.
std::string LoginPage(const PageFrame& frame, const std::vector<SocialUser>& users) {
  std::string body = AppHead(frame, "Log in to continue", "to " + frame.appName) +
                     FormStart(frame) + "<ul class=\"list\">";
  for (const SocialUser& user : users)
    body += "<li class=\"row\">" + Picture(user) + "<span class=\"name\">" + HtmlEscape(user.name) +
            "</span><button class=\"primary small\" name=\"login\" value=\"" +
            HtmlEscape(user.login) + "\">Log in</button></li>";
  body +=
      "</ul><div class=\"actions\"><button class=\"secondary\" name=\"choice\" "
      "value=\"cancel\">Cancel</button></div></form>"
      "<p class=\"note\">Test users of the local sandbox: no password needed.</p>";
  return Document("Log in", body);
}

// view.user must be set, as it is dereferenced without a test. The three buttons share the name
// choice and differ in value: continue, cancel or switch, the last for logging in as someone else.
std::string ConsentPage(const PageFrame& frame, const ConsentView& view) {
  const SocialUser& user = *view.user;
  std::string body = AppHead(frame, frame.appName, "wants to connect to your account") +
                     "<div class=\"me\">" + Picture(user, " big") + "<strong>" +
                     HtmlEscape(user.name) + "</strong></div><p class=\"ask\">" +
                     HtmlEscape(ConsentSentence(frame.appName, view.reads, view.publish)) + "</p>" +
                     FormStart(frame) +
                     "<div class=\"actions stack\"><button class=\"primary\" name=\"choice\" "
                     "value=\"continue\">Continue as " +
                     HtmlEscape(user.firstName) +
                     "</button><button class=\"secondary\" name=\"choice\" "
                     "value=\"cancel\">Cancel</button><button class=\"link\" name=\"choice\" "
                     "value=\"switch\">Not " +
                     HtmlEscape(user.firstName) + "? Log in as someone else</button></div></form>";
  return Document("Continue as " + user.firstName, body);
}

// view.user must be set. The title, description and host are shown as given, and the user's own
// words come back in the field message.
std::string SharePage(const PageFrame& frame, const ShareView& view) {
  const std::string initial = view.host.empty() ? "?" : view.host.substr(0, 1);
  // An empty view.picture selects the placeholder, a coloured block with the first character of
  // the host. Whether a picture may be shown is decided by whoever fills the view; here it is just
  // tested for being empty.
  const std::string picture =
      view.picture.empty()
          ? "<div class=\"blank\" aria-hidden=\"true\">" + HtmlEscape(initial) + "</div>"
          : "<img alt=\"\" src=\"" + HtmlEscape(view.picture) + "\">";
  const std::string body =
      UserHead(*view.user, "Share a link") + FormStart(frame) +
      "<textarea name=\"message\" maxlength=\"1000\" placeholder=\"Say something about "
      "this...\"></textarea><div class=\"preview\">" +
      picture + "<div class=\"text\"><div class=\"host\">" + HtmlEscape(view.host) +
      "</div><div class=\"title\">" + HtmlEscape(view.title) + "</div><div class=\"desc\">" +
      HtmlEscape(view.description) +
      "</div></div></div><div class=\"actions\"><button class=\"secondary\" name=\"choice\" "
      "value=\"cancel\">Cancel</button><button class=\"primary\" name=\"choice\" "
      "value=\"post\">Post</button></div></form>";
  return Document("Share a link", body);
}

// view.user and the entries of view.friends must not be null. Each friend becomes a checkbox named
// "to_" plus the id, and since browsers leave unticked boxes out of a post, the to_ fields that
// arrive are the chosen friends.
std::string InvitePage(const PageFrame& frame, const InviteView& view) {
  std::string body = UserHead(*view.user, view.title.empty() ? "Invite friends" : view.title);
  if (!view.error.empty())
    body += "<p class=\"error\" role=\"alert\">" + HtmlEscape(view.error) + "</p>";
  if (!view.message.empty()) body += "<p class=\"message\">" + HtmlEscape(view.message) + "</p>";
  body += FormStart(frame) + "<div class=\"list\">";
  for (const SocialUser* friendUser : view.friends) {
    // Ids in view.checked come out ticked already, so a selection can be kept when the page is
    // shown again with view.error.
    const bool checked = view.checked.count(friendUser->id) > 0;
    body += "<label class=\"row\">" + Picture(*friendUser) + "<span class=\"name\">" +
            HtmlEscape(friendUser->name) + "</span><input type=\"checkbox\" name=\"to_" +
            HtmlEscape(friendUser->id) + "\" value=\"1\"" + (checked ? " checked" : "") +
            "></label>";
  }
  // The note replaces the rows, but the buttons below stay, so the dialog can still be cancelled.
  if (view.friends.empty()) body += "<p class=\"sub\">No friends to invite yet.</p>";
  body +=
      "</div><div class=\"actions\"><button class=\"secondary\" name=\"choice\" "
      "value=\"cancel\">Cancel</button><button class=\"primary\" name=\"choice\" "
      "value=\"send\">Send</button></div></form>";
  return Document(view.title.empty() ? "Invite friends" : view.title, body);
}

// Takes no PageFrame and has no form, so it can be shown even when the app or the session is not
// known.
std::string ErrorPage(std::string_view message) {
  return Document("Something went wrong",
                  "<div class=\"head\"><div class=\"icon\" aria-hidden=\"true\">!</div><div>"
                  "<h1>Something went wrong</h1><p class=\"sub\">" +
                      HtmlEscape(message) +
                      "</p></div></div><p class=\"note\">You can close this page.</p>");
}

}  // namespace score
