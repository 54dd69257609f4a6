/*
 * Turns what comes back from the network into results the game can use: HTTP replies to graph
 * calls, and the query fields of browser redirects. The readers keep no state and check type,
 * length and characters before passing a value on. Failures are returned as error text or as an
 * empty optional with a reason. Outside text quoted in dialog, login and graph error lines goes
 * through Shown first, while the untouched JSON body travels separately in rawText.
 */
#include "platform/GraphSocialAnswers.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/UntrustedJson.h"

namespace platform {

namespace {

// Counted in bytes, not characters.
constexpr std::size_t kMaxShownText = 200;
constexpr std::size_t kMaxIdLength = 64;
// Bounds the index inside "to[...]", so 0 to 999 are accepted.
constexpr std::size_t kMaxRecipients = 1000;

// Text from outside put into an error line: bounded and without control characters.
std::string Shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, kMaxShownText)) out += c < ' ' || c == 0x7f ? '?' : c;
  return out;
}

// The message of an {"error":{...}} object; nothing when the JSON has none.
std::optional<std::string> ErrorObjectMessage(const nlohmann::json& answer) {
  // The presence of the "error" key is what counts. {"error":{"message":"Expired","code":190}}
  // gives "Expired (code 190)"; an error that is not an object, or has neither field usable, gives
  // just "error object".
  if (!answer.is_object()) return std::nullopt;
  const auto error = answer.find("error");
  if (error == answer.end()) return std::nullopt;
  std::string message = "error object";
  if (error->is_object()) {
    const auto text = error->find("message");
    if (text != error->end() && text->is_string()) message = Shown(text->get<std::string>());
    const auto code = error->find("code");
    if (code != error->end() && code->is_number_integer())
      message += " (code " + std::to_string(code->get<long long>()) + ")";
  }
  return message;
}

// Ids the network hands out (a post "1001_7"): letters, digits, '_' and '-', at most
// kMaxIdLength.
bool PlainId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-';
  });
}

// A person's id: digits only.
bool UserId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxIdLength &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

engine::SocialResult Failure(std::string why) {
  engine::SocialResult result;
  result.error = std::move(why);
  return result;
}

// error_code 4201 is the person pressing Cancel; any other code is a failure.
std::optional<engine::SocialResult> DialogRefusal(const QueryFields& fields) {
  // No error_code means the dialog was not refused, and the caller goes on to read its own fields.
  // With error_code=100 and error_message=Bad the result is "dialog error 100: Bad".
  const auto code = QueryValue(fields, "error_code");
  if (!code) return std::nullopt;
  if (*code == "4201") return Cancelled();
  const std::string message = QueryValue(fields, "error_message").value_or("");
  return Failure("dialog error " + Shown(*code) + ": " + Shown(message));
}

}  // namespace

// Sets the flag and leaves error alone, so a cancel can be told apart from a failure.
engine::SocialResult Cancelled() {
  engine::SocialResult result;
  result.cancelled = true;
  result.rawText = R"({"cancelled":true})";
  return result;
}

engine::SocialResult ReadGraphAnswer(const GraphReply& reply) {
  // Status 0 means no answer arrived at all. A transport error that comes with a status is handled
  // below, where the status says more.
  if (!reply.transportError.empty() && reply.status == 0)
    return Failure("network: " + Shown(reply.transportError));
  // A 400 whose body holds the error object above becomes "HTTP 400: Expired (code 190)" and keeps
  // the body in rawText. If the body is not JSON, only the status is reported and rawText is not
  // set.
  if (reply.status < 200 || reply.status > 299) {
    engine::SocialResult result = Failure("HTTP " + std::to_string(reply.status));
    if (const auto answer = engine::ParseUntrustedJson(reply.body)) {
      if (const auto message = ErrorObjectMessage(*answer)) result.error += ": " + *message;
      result.rawText = reply.body;
    }
    return result;
  }
  // A success status with a transport error still fails, before the picture or body is looked at.
  if (!reply.transportError.empty()) return Failure("network: " + Shown(reply.transportError));
  engine::SocialResult result;
  // Must come before the JSON parse, since a picture's reply would otherwise be judged as text.
  if (reply.picture) {
    result.texture = reply.picture;
    return result;
  }
  std::string why;
  const auto answer = engine::ParseUntrustedJson(reply.body, &why);
  if (!answer) return Failure("unreadable answer: " + why);
  // An error object fails the call even under a 2xx status.
  if (const auto message = ErrorObjectMessage(*answer)) {
    result.error = "error: " + *message;
  }
  result.rawText = reply.body;
  return result;
}

std::optional<std::string> ReadAccessToken(std::string_view body, std::string* why) {
  const auto answer = engine::ParseUntrustedJson(body, why);
  if (!answer) return std::nullopt;
  const auto token = answer->is_object() ? answer->find("access_token") : answer->end();
  // The order of these tests matters: the iterator may be dereferenced only once it is known not
  // to be the end, and get<std::string>() throws on a value that is not a string.
  if (!answer->is_object() || token == answer->end() || !token->is_string() ||
      token->get<std::string>().empty() || token->get<std::string>().size() > 4096) {
    if (why) *why = "no access token in the answer";
    return std::nullopt;
  }
  const std::string value = token->get<std::string>();
  // It travels in a header: nothing that could end the line.
  for (unsigned char c : value) {
    if (c <= ' ' || c >= 0x7f) {
      if (why) *why = "the access token has characters a header cannot carry";
      return std::nullopt;
    }
  }
  return value;
}

std::optional<std::string> ReadUserId(std::string_view body, std::string* why) {
  const auto answer = engine::ParseUntrustedJson(body, why);
  if (!answer) return std::nullopt;
  const auto id = answer->is_object() ? answer->find("id") : answer->end();
  // The id must be a JSON string: {"id":"1002"} is read, {"id":1002} is refused. RestoreLogin
  // compares the returned text with the kept id.
  if (!answer->is_object() || id == answer->end() || !id->is_string() ||
      !UserId(id->get<std::string>())) {
    if (why) *why = "no user id in the answer";
    return std::nullopt;
  }
  return id->get<std::string>();
}

LoginRedirect ReadLoginRedirect(const QueryFields& fields) {
  LoginRedirect redirect;
  // Read before anything can return, so refusals and errors carry their state too. It is only
  // copied here, not compared with a flow's.
  redirect.state = QueryValue(fields, "state").value_or("");
  // Takes precedence over a code when both are present.
  if (const auto error = QueryValue(fields, "error")) {
    if (*error == "access_denied") {
      redirect.cancelled = true;
    } else {
      redirect.error = "login refused: " + Shown(*error);
    }
    return redirect;
  }
  const auto code = QueryValue(fields, "code");
  if (!code || code->empty()) {
    redirect.error = "the login answer carries no code";
    return redirect;
  }
  redirect.code = *code;
  return redirect;
}

engine::SocialResult ReadShareRedirect(const QueryFields& fields) {
  if (auto refusal = DialogRefusal(fields)) return *refusal;
  const auto post = QueryValue(fields, "post_id");
  // post_id=1001_7 passes and yields {"postId":"1001_7"}.
  if (!post || !PlainId(*post)) return Failure("the share answer carries no post id");
  engine::SocialResult result;
  result.rawText = nlohmann::json{{"postId", *post}}.dump();
  return result;
}

engine::SocialResult ReadAppRequestRedirect(const QueryFields& fields) {
  if (auto refusal = DialogRefusal(fields)) return *refusal;
  const auto request = QueryValue(fields, "request");
  if (!request || !PlainId(*request)) return Failure("the request answer carries no request id");
  // to[0]=1002&to[1]=1003: ordered by their index, whatever order they came in.
  std::map<std::size_t, std::string> recipients;
  for (const auto& [name, value] : fields) {
    if (!name.starts_with("to[") || !name.ends_with("]")) continue;
    // Skips "to[" and leaves out the closing bracket: "to[12]" has 6 characters, so the view
    // starts at 3 and is 2 long, "12".
    const std::string_view index(name.data() + 3, name.size() - 4);
    std::size_t at = 0;
    const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), at);
    // The whole index must be a number: "to[]" and "to[1x]" fail, as does one too large for
    // size_t. A single bad recipient rejects the entire answer instead of being left out.
    if (ec != std::errc() || end != index.data() + index.size() || at >= kMaxRecipients ||
        !UserId(value))
      return Failure("the request answer names a recipient badly");
    // When an index is repeated, the last value replaces the earlier one.
    recipients[at] = value;
  }
  std::string to;
  // Gaps in the numbering leave no trace: to[5]=1003 and to[0]=1002 give "1002,1003". Without
  // recipients, to is an empty string and the request still succeeds.
  for (const auto& [at, id] : recipients) to += (to.empty() ? "" : ",") + id;
  engine::SocialResult result;
  result.rawText = nlohmann::json{{"request", *request}, {"to", to}}.dump();
  return result;
}

}  // namespace platform
