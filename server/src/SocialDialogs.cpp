// The dialog pages a person sees in a browser: the login and consent pages of the login flow,
// the share and app-request dialogs. Each answers its redirect_uri (a loopback address only)
// with a 302 carrying the outcome.
#include <algorithm>
#include <charconv>
#include <ctime>

#include "SocialAddress.h"
#include "SocialCrypto.h"
#include "SocialPages.h"
#include "SocialSandbox.h"

namespace score {

namespace {

constexpr size_t kMaxState = 512;
constexpr size_t kMaxTitle = 300;
constexpr size_t kMaxText = 1000;
constexpr size_t kMaxData = 255;
constexpr int kMaxRecipients = 100;

const char* const kBadRedirect =
    "redirect_uri must be an address on this machine: http://127.0.0.1:PORT/... or "
    "http://localhost:PORT/...";
const char* const kUnknownApp = "This app is not known to the sandbox.";
const char* const kSessionEnded =
    "This page is out of date or was not sent from the sandbox's own page. Go back, reload it "
    "and try again.";

// Whole seconds, so kSessionSeconds and kCodeSeconds can be added to it directly.
long long Now() {
  return static_cast<long long>(std::time(nullptr));
}

// The permissions a login may ask for, and how the consent page names those it reads.
struct Permission {
  const char* name;
  const char* shown;  // null: not a read
};
// This order is also the order in which the consent page gets the reads, whatever order the scope
// used.
constexpr Permission kPermissions[] = {{"public_profile", "public profile"},
                                       {"user_friends", "friend list"},
                                       {"email", "email address"},
                                       {"publish_actions", nullptr}};

const Permission* FindPermission(std::string_view name) {
  for (const Permission& permission : kPermissions)
    if (name == permission.name) return &permission;
  return nullptr;
}

// "a,b,c" (spaces allowed around the commas); nothing when a name is unknown.
std::optional<std::set<std::string>> ReadScope(const std::string* scope, std::string* unknown) {
  // A missing scope counts as an empty one, and empty items, as in "email,,user_friends", are
  // skipped. public_profile is added at the end, so a successful result is never an empty set.
  std::set<std::string> asked;
  std::string_view rest = scope ? std::string_view(*scope) : std::string_view();
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) {
      // The unknown name is repeated in the error answer, so it is cut to 40 bytes.
      if (!FindPermission(name)) {
        *unknown = std::string(name.substr(0, 40));
        return std::nullopt;
      }
      asked.emplace(name);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  asked.insert("public_profile");
  return asked;
}

// A missing field fits, so optional fields need no null test of their own before this call.
bool FitsText(const std::string* text, size_t maxBytes) {
  return !text || text->size() <= maxBytes;
}

// Makes a missing field and an empty one the same, for texts that are stored or shown.
std::string Value(const std::string* text) {
  return text ? *text : std::string();
}

// The outcome when a person backs out of the share or invite dialog; LoginDialog builds its own,
// with access_denied.
std::string CancelledDialog(const std::string& redirectUri) {
  return WithQuery(redirectUri,
                   {{"error_code", "4201"}, {"error_message", "User canceled the Dialog flow"}});
}

// The dialog's address with its original query, given to the pages and used for redirects back to
// the dialog. The parameters stay in the query at each step, so a post has them checked again just
// like the first visit. It reads path[1], which Dialog has made sure exists.
std::string SelfAddress(const SocialRequest& request) {
  std::string address = std::string(kSocialPrefix) + "dialog/" + request.path[1];
  if (!request.rawQuery.empty()) address += "?" + request.rawQuery;
  return address;
}

}  // namespace

SocialAnswer SocialSandbox::Dialog(const SocialRequest& request) {
  if (request.path.size() == 2) {
    const std::string& name = request.path[1];
    if (name == "oauth") return LoginDialog(request);
    if (name == "share") return ShareDialog(request);
    if (name == "apprequests") return InviteDialog(request);
  }
  return ErrorAnswer(404, "There is no such dialog.");
}

// Derived from the session's secret, so nothing more has to be stored, and the token stays the
// same for the whole session. The page shows a hash and not the secret, and the prefix keeps this
// hash apart from the one that serves as the session's key in the store.
std::string SocialSandbox::FormToken(const Session& session) const {
  return Sha256Base64Url("form:" + session.secret);
}

SocialAnswer SocialSandbox::Page(const Session& session, std::string html, int status) const {
  SocialAnswer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = std::move(html);
  // Only a session created during this request still has to reach the browser; a session found in
  // the store came from its cookie. Max-Age uses the same kSessionSeconds as the stored session.
  if (session.fresh)
    answer.headers.emplace_back("Set-Cookie",
                                std::string(kSessionCookie) + "=" + session.secret +
                                    "; Path=/social/; Max-Age=" + std::to_string(kSessionSeconds) +
                                    "; HttpOnly; SameSite=Lax");
  return answer;
}

// Finds the session by the hash of the secret that the browser sent, or starts a new one if
// mayCreate allows it. Nothing comes back when creation is not allowed, the generator fails or the
// store does not save.
std::optional<SocialSandbox::Session> SocialSandbox::OpenSession(const SocialRequest& request,
                                                                 bool mayCreate) {
  Session session;
  if (!request.session.empty()) {
    if (const auto userId = store_->SessionUser(Sha256Hex(request.session), Now())) {
      session.secret = request.session;
      // The user may be null in a session that is otherwise good: SessionStep takes that as nobody
      // logged in, and the switch choice stores an empty id.
      session.user = seed_.ById(*userId);
      return session;
    }
  }
  if (!mayCreate) return std::nullopt;
  session.secret = NewSecret();
  session.fresh = true;
  // The store gets only the hash, while the secret itself leaves in the cookie. An empty secret
  // must stop here, or each failure of the generator would lead to the same shared session.
  if (session.secret.empty() ||
      !store_->AddSession(Sha256Hex(session.secret), Now() + kSessionSeconds))
    return std::nullopt;
  return session;
}

// Takes the steps that the dialogs share. A returned answer must be sent as it is; nullopt means
// that session is filled in, its user is not null and the dialog can go on. A GET may start a
// session and shows the login page until a user is chosen. A POST needs an existing session and
// its form token; cancel, login and switch are then handled here, and other choices are left to
// the dialog.
std::optional<SocialAnswer> SocialSandbox::SessionStep(const SocialRequest& request,
                                                       Session& session,
                                                       const std::string& cancelLocation) {
  // A post can carry a matching token only if its session existed when the page was made, so none
  // is created for it.
  auto opened = OpenSession(request, !request.post);
  if (!opened) {
    return request.post ? ErrorAnswer(403, kSessionEnded)
                        : ErrorAnswer(500, "The sandbox could not start a session.");
  }
  session = std::move(*opened);
  const std::string self = SelfAddress(request);
  if (!request.post) {
    if (session.user) return std::nullopt;
    return Page(session, LoginPage({seed_.appName, self, FormToken(session)}, seed_.users));
  }
  const std::string* token = request.body.Find("form_token");
  // Comes before any choice is acted on, so a form without the right token cannot even cancel or
  // switch the user.
  if (!token || !SameSecret(*token, FormToken(session))) return ErrorAnswer(403, kSessionEnded);
  const std::string* choice = request.body.Find("choice");
  // Stands before the test for a user, so cancelling also works from the login page, when nobody
  // is chosen yet.
  if (choice && *choice == "cancel") return Redirect(cancelLocation);
  const std::string hash = Sha256Hex(session.secret);
  if (const std::string* login = request.body.Find("login")) {
    const SocialUser* user = seed_.ByLogin(*login);
    if (!user) return ErrorAnswer(400, "There is no such test user.");
    if (!store_->SetSessionUser(hash, user->id)) return ErrorAnswer(500, "Not saved, try again.");
    // A 303 makes the browser fetch the dialog with GET, which now shows its own page, and a
    // reload does not post the login again.
    return Redirect(self, 303);
  }
  if (choice && *choice == "switch") {
    if (!store_->SetSessionUser(hash, "")) return ErrorAnswer(500, "Not saved, try again.");
    return Redirect(self, 303);
  }
  // A choice can arrive after the user was switched away in another tab; it leads back to the
  // login page, so the dialogs never meet a null user.
  if (!session.user) return Redirect(self, 303);
  return std::nullopt;
}

// Ties the code to the user, the app, the redirect address and the challenge, with an end time
// kCodeSeconds away. The store gets its hash only, so the returned text is the one copy of the
// code itself. Nothing comes back when the generator or the store fails.
std::optional<std::string> SocialSandbox::NewCode(const SocialUser& user,
                                                  const std::string& redirectUri,
                                                  const std::string& challenge) {
  const std::string code = NewSecret();
  if (code.empty() || !store_->AddCode(Sha256Hex(code), {user.id, seed_.appId, redirectUri,
                                                         challenge, Now() + kCodeSeconds}))
    return std::nullopt;
  return code;
}

// Checks the whole query on GET and POST alike before it looks at the session. A bad query is
// answered with an error on the spot; redirect_uri hears only of a code or a cancelled login.
// Without test_user, the path runs through SessionStep to the consent page, and from its post to
// approve.
SocialAnswer SocialSandbox::LoginDialog(const SocialRequest& request) {
  const Form& query = request.query;
  const std::string* clientId = query.Find("client_id");
  const std::string* redirectUri = query.Find("redirect_uri");
  const std::string* state = query.Find("state");
  const std::string* responseType = query.Find("response_type");
  const std::string* challenge = query.Find("code_challenge");
  const std::string* method = query.Find("code_challenge_method");
  if (!clientId || *clientId != seed_.appId) return ErrorAnswer(400, kUnknownApp);
  // Has to pass before the address is used in any redirect, so errors up to this point cannot be
  // sent there.
  if (!redirectUri || !IsLoopbackRedirect(*redirectUri)) return ErrorAnswer(400, kBadRedirect);
  if (!FitsText(state, kMaxState)) return ErrorAnswer(400, "state is too long.");
  if (!responseType || *responseType != "code")
    return ErrorAnswer(400, "This sandbox answers response_type=code only.");
  // A SHA-256 in unpadded base64url has 43 characters, the least accepted here.
  if (!challenge || !IsBase64Url(*challenge, 43, 128) || !method || *method != "S256")
    return ErrorAnswer(400, "A code_challenge with code_challenge_method=S256 is required.");
  std::string unknown;
  const auto scope = ReadScope(query.Find("scope"), &unknown);
  if (!scope) return ErrorAnswer(400, "Unknown permission: " + unknown);
  std::vector<std::pair<std::string, std::string>> cancelled = {{"error", "access_denied"},
                                                                {"error_reason", "user_denied"}};
  // The caller's state goes back with either outcome, and is left out of both when the query had
  // none.
  if (state) cancelled.emplace_back("state", *state);

  // Shared by the consent form and the test_user path. The grant is saved first, so no code is
  // handed out for permissions that the store did not take.
  const auto approve = [&](const SocialUser& user) {
    const auto code =
        store_->Grant(user.id, *scope) ? NewCode(user, *redirectUri, *challenge) : std::nullopt;
    if (!code) return ErrorAnswer(500, "Not saved, try again.");
    std::vector<std::pair<std::string, std::string>> fields = {{"code", *code}};
    if (state) fields.emplace_back("state", *state);
    return Redirect(WithQuery(*redirectUri, fields));
  };
  // With testLogins_ on, naming a test user approves the login at once, with no session, page or
  // form token; the query checks above still apply.
  if (const std::string* testUser = query.Find("test_user")) {
    if (!testLogins_) return ErrorAnswer(403, "Test-user approval is off on this sandbox.");
    const SocialUser* user = seed_.ByLogin(*testUser);
    if (!user) return ErrorAnswer(404, "There is no such test user.");
    return approve(*user);
  }
  Session session;
  if (auto answer = SessionStep(request, session, WithQuery(*redirectUri, cancelled)))
    return std::move(*answer);
  if (request.post) {
    const std::string* choice = request.body.Find("choice");
    if (!choice || *choice != "continue") return ErrorAnswer(400, "Unknown choice.");
    // SessionStep gave no answer, so session.user is not null here.
    return approve(*session.user);
  }
  ConsentView view;
  view.user = session.user;
  // A scope of publish_actions alone becomes two entries with public_profile: reads then holds one
  // item, publish is true, and the step after the loop empties reads. With email added, reads
  // holds two items and both are shown.
  for (const Permission& permission : kPermissions) {
    if (!scope->count(permission.name)) continue;
    if (permission.shown)
      view.reads.emplace_back(permission.shown);
    else
      view.publish = true;
  }
  // Asking only to publish reads nothing new: the profile goes without saying then.
  if (view.publish && view.reads.size() == 1) view.reads.clear();
  return Page(session,
              ConsentPage({seed_.appName, SelfAddress(request), FormToken(session)}, view));
}

// Shows the share on GET and saves it on POST. The link and its texts are taken from the query
// both times; the body adds only the choice and the person's message.
SocialAnswer SocialSandbox::ShareDialog(const SocialRequest& request) {
  const Form& query = request.query;
  const std::string* appId = query.Find("app_id");
  const std::string* redirectUri = query.Find("redirect_uri");
  const std::string* href = query.Find("href");
  const std::string* title = query.Find("title");
  const std::string* description = query.Find("description");
  const std::string* picture = query.Find("picture");
  if (!appId || *appId != seed_.appId) return ErrorAnswer(400, kUnknownApp);
  if (!redirectUri || !IsLoopbackRedirect(*redirectUri)) return ErrorAnswer(400, kBadRedirect);
  if (!href || !IsWebAddress(*href)) return ErrorAnswer(400, "href must be an http(s) address.");
  // An empty picture counts as none, so it is not held to the address rule.
  if (picture && !picture->empty() && !IsWebAddress(*picture))
    return ErrorAnswer(400, "picture must be an http(s) address.");
  if (!FitsText(title, kMaxTitle) || !FitsText(description, kMaxText))
    return ErrorAnswer(400, "The title or description is too long.");
  Session session;
  if (auto answer = SessionStep(request, session, CancelledDialog(*redirectUri)))
    return std::move(*answer);
  if (request.post) {
    const std::string* choice = request.body.Find("choice");
    if (!choice || *choice != "post") return ErrorAnswer(400, "Unknown choice.");
    const std::string* message = request.body.Find("message");
    if (!FitsText(message, kMaxText)) return ErrorAnswer(400, "The message is too long.");
    // Saved before the redirect, because the answer carries the number the store gave: user 7 and
    // share 12 make the post_id 7_12.
    const auto id = store_->AddShare(session.user->id, *href, Value(title), Value(description),
                                     Value(picture), Value(message));
    if (!id) return ErrorAnswer(500, "Not saved, try again.");
    return Redirect(
        WithQuery(*redirectUri, {{"post_id", session.user->id + "_" + std::to_string(*id)}}));
  }
  ShareView view;
  view.user = session.user;
  view.href = *href;
  view.title = Value(title);
  view.description = Value(description);
  view.host = HostOf(*href);
  // A picture elsewhere would have the page reach out of this machine: a placeholder instead.
  if (picture && IsLoopbackAddress(*picture)) view.picture = *picture;
  return Page(session, SharePage({seed_.appName, SelfAddress(request), FormToken(session)}, view));
}

// Works in two rounds: GET shows the friends, POST reads which of them were ticked. A wrong number
// of friends brings the page back with the ticks kept and an error, while an id that is not a
// friend is refused outright.
SocialAnswer SocialSandbox::InviteDialog(const SocialRequest& request) {
  const Form& query = request.query;
  const std::string* appId = query.Find("app_id");
  const std::string* redirectUri = query.Find("redirect_uri");
  const std::string* message = query.Find("message");
  const std::string* title = query.Find("title");
  const std::string* data = query.Find("data");
  const std::string* maxText = query.Find("max_recipients");
  if (!appId || *appId != seed_.appId) return ErrorAnswer(400, kUnknownApp);
  if (!redirectUri || !IsLoopbackRedirect(*redirectUri)) return ErrorAnswer(400, kBadRedirect);
  if (!FitsText(title, kMaxTitle) || !FitsText(message, kMaxText) || !FitsText(data, kMaxData))
    return ErrorAnswer(400, "The title, message or data is too long.");
  // Without max_recipients the ceiling itself applies.
  int maxRecipients = kMaxRecipients;
  if (maxText) {
    const auto [end, error] =
        std::from_chars(maxText->data(), maxText->data() + maxText->size(), maxRecipients);
    // from_chars stops at the first character it cannot use, so "5x" would pass as 5 without the
    // test of end.
    if (maxText->empty() || error != std::errc() || end != maxText->data() + maxText->size() ||
        maxRecipients < 1 || maxRecipients > kMaxRecipients)
      return ErrorAnswer(400, "max_recipients must be a whole number from 1 to 100.");
  }
  Session session;
  if (auto answer = SessionStep(request, session, CancelledDialog(*redirectUri)))
    return std::move(*answer);
  InviteView view;
  view.user = session.user;
  view.title = Value(title);
  view.message = Value(message);
  // Friend ids with no user in the seed are left out, so the page and the recipient list below see
  // only users that exist.
  for (const std::string& id : session.user->friends)
    if (const SocialUser* friendUser = seed_.ById(id)) view.friends.push_back(friendUser);
  // Built before the branch because both rounds use it: the first view, and the page shown again
  // after a wrong count.
  const PageFrame frame{seed_.appName, SelfAddress(request), FormToken(session)};
  if (!request.post) return Page(session, InvitePage(frame, view));
  const std::string* choice = request.body.Find("choice");
  if (!choice || *choice != "send") return ErrorAnswer(400, "Unknown choice.");
  for (const FormField& field : request.body.fields()) {
    // A ticked friend arrives as a field named to_ID, and the value of the field is not read.
    // Other fields, such as form_token and choice, are passed over.
    if (field.key.rfind("to_", 0) != 0) continue;
    const std::string id = field.key.substr(3);
    // The ids come from the browser, so each is tested against the seed before it is used,
    // whatever the page had offered.
    if (!seed_.AreFriends(session.user->id, id))
      return ErrorAnswer(400, "Requests go to your friends only.");
    view.checked.insert(id);
  }
  if (view.checked.empty()) view.error = "Choose at least one friend.";
  // maxRecipients is at least 1, so an empty choice cannot trip this test too, and the two errors
  // do not overwrite each other.
  if (view.checked.size() > static_cast<size_t>(maxRecipients))
    view.error = "You can choose at most " + std::to_string(maxRecipients) + " friends.";
  if (!view.error.empty()) return Page(session, InvitePage(frame, view));
  // Going through view.friends and not through the ticks puts the recipients in the order of the
  // friend list, for the store and the redirect alike.
  std::vector<std::string> to;
  for (const SocialUser* friendUser : view.friends)
    if (view.checked.count(friendUser->id)) to.push_back(friendUser->id);
  const auto id = store_->AddRequest(session.user->id, view.title, view.message, Value(data), to);
  if (!id) return ErrorAnswer(500, "Not saved, try again.");
  std::vector<std::pair<std::string, std::string>> fields = {{"request", std::to_string(*id)}};
  // Request 5 to users 8 and 9 adds request=5, to[0]=8 and to[1]=9, with the brackets sent as %5B
  // and %5D because WithQuery encodes the keys as well.
  for (size_t i = 0; i < to.size(); ++i)
    fields.emplace_back("to[" + std::to_string(i) + "]", to[i]);
  return Redirect(WithQuery(*redirectUri, fields));
}

}  // namespace score
