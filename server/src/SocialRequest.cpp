/*
 * Turns the raw parts of an HTTP request into a checked SocialRequest or a refusal with status,
 * code and text. ParseSocialRequest tests the length, address and method first, then decodes the
 * query and body, and reads the token and the session cookie last. It stops at the first failure,
 * so a caller gets a complete request or none. Whether the token or session is valid is not
 * decided here, just whether it is well formed.
 */
#include "SocialRequest.h"

#include "SocialCrypto.h"

namespace score {

namespace {

// The percent sign is not among these, so an escaped path is refused rather than decoded.
bool IsSegmentChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

bool IsTokenChar(char c) {
  return IsSegmentChar(c) || c == '~' || c == '+' || c == '/' || c == '=';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "me/scores" gives two segments and an empty path none. "me/" gives the single segment "me",
// because the loop ends once nothing follows the slash, while "me//scores" fails on its empty
// segment. After a failure out may hold the segments read so far.
bool SplitPath(std::string_view path, const SocialLimits& limits, std::vector<std::string>& out) {
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (segment.empty() || segment.size() > limits.maxSegmentBytes || segment == "." ||
        segment == ".." || out.size() == limits.maxSegments)
      return false;
    for (const char c : segment)
      if (!IsSegmentChar(c)) return false;
    out.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

// "Bearer TOKEN", nothing else; the token in the characters of RFC 6750.
bool ReadBearer(std::string_view header, size_t maxBytes, std::string& out) {
  header = Trim(header);
  // No header is fine and leaves out empty; the code that needs a token refuses later. A header
  // that is present but malformed fails at once.
  if (header.empty()) return true;
  const size_t space = header.find(' ');
  if (space == std::string_view::npos || !EqualsNoCase(header.substr(0, space), "bearer"))
    return false;
  const std::string_view token = Trim(header.substr(space + 1));
  if (token.empty() || token.size() > maxBytes) return false;
  for (const char c : token)
    if (!IsTokenChar(c)) return false;
  out = token;
  return true;
}

// The session cookie among the others; a malformed value counts as no session.
std::string ReadSession(std::string_view header) {
  while (!header.empty()) {
    const size_t semicolon = header.find(';');
    const std::string_view pair = Trim(header.substr(0, semicolon));
    const size_t equals = pair.find('=');
    // The first cookie of this name decides. If its value is malformed, later ones are not tried.
    if (equals != std::string_view::npos && pair.substr(0, equals) == kSessionCookie) {
      const std::string_view value = pair.substr(equals + 1);
      return IsBase64Url(value, 43, 43) ? std::string(value) : std::string();
    }
    if (semicolon == std::string_view::npos) break;
    header.remove_prefix(semicolon + 1);
  }
  return {};
}

bool IsFormType(std::string_view type) {
  // Parameters such as "; charset=UTF-8" are cut off before comparing, and a missing type is taken
  // as a form.
  type = Trim(type.substr(0, type.find(';')));
  return type.empty() || EqualsNoCase(type, "application/x-www-form-urlencoded");
}

}  // namespace

// Looks at the path alone, without the query. The prefix without its final slash also counts, so
// "/social" and "/social/me" match but "/socialize" does not.
bool IsSocialTarget(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  return path.substr(0, kSocialPrefix.size()) == kSocialPrefix ||
         path == kSocialPrefix.substr(0, kSocialPrefix.size() - 1);
}

std::optional<SocialRequest> ParseSocialRequest(const SocialRaw& raw, SocialRefusal* refusal,
                                                const SocialLimits& limits) {
  SocialRefusal ignored;
  SocialRefusal& why = refusal ? *refusal : ignored;
  auto refuse = [&](int status, int code, std::string text) -> std::optional<SocialRequest> {
    why.status = status;
    why.code = code;
    why.why = std::move(text);
    return std::nullopt;
  };
  SocialRequest request;
  const std::string_view target = raw.target;
  const size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  // Set ahead of the first refusal, so the caller can tell a dialog address from a graph one even
  // when the request is turned down.
  why.dialog = path.substr(0, kSocialPrefix.size() + 7) == "/social/dialog/";
  if (target.size() > limits.maxTargetBytes) return refuse(414, 100, "Address too long");
  if (!IsSocialTarget(target)) return refuse(404, 803, "Unknown path");
  if (raw.method == "POST") {
    request.post = true;
  } else if (raw.method != "GET") {
    return refuse(405, 100, "Method not allowed");
  }
  // "/social" passes IsSocialTarget but is shorter than the prefix, and substr would throw for a
  // start beyond the end, so the length is tested first.
  if (path.size() < kSocialPrefix.size() ||
      !SplitPath(path.substr(kSocialPrefix.size()), limits, request.path))
    return refuse(404, 803, "Unknown path");
  std::string formWhy;
  if (mark != std::string_view::npos) {
    request.rawQuery = target.substr(mark + 1);
    auto query = Form::Decode(request.rawQuery, &formWhy, limits.query);
    if (!query) return refuse(400, 100, "Bad query: " + formWhy);
    request.query = std::move(*query);
  }
  if (request.post) {
    if (!IsFormType(raw.contentType)) return refuse(415, 100, "The body must be a form");
    auto body = Form::Decode(raw.body, &formWhy, limits.body);
    if (!body) return refuse(400, 100, "Bad form: " + formWhy);
    request.body = std::move(*body);
  } else if (!raw.body.empty()) {
    return refuse(400, 100, "A GET carries no body");
  }
  if (!ReadBearer(raw.authorization, limits.maxTokenBytes, request.bearer))
    return refuse(401, 190, "Malformed access token");
  if (raw.cookie.size() > limits.maxCookieBytes) return refuse(400, 100, "Cookies too large");
  request.session = ReadSession(raw.cookie);
  return request;
}

}  // namespace score
