/*
 * Checks and splits the head of an HTTP request held in memory, without touching a socket.
 * ParseLoopbackRequest is called again with the whole text each time more arrives, and says
 * incomplete, refused or ready. It leaves path and query undecoded but runs ParseQuery once, so a
 * broken query is refused before a handler sees it.
 */
#include "platform/GraphSocialRequest.h"

namespace platform {

namespace {

LoopbackParse Refuse(int status, std::string why) {
  LoopbackParse parse;
  parse.outcome = LoopbackParse::Outcome::kRefused;
  parse.status = status;
  parse.why = std::move(why);
  return parse;
}

// Refuses spaces, control characters and bytes from 0x7f up. The loop variable is unsigned so that
// high bytes do not compare as negative.
bool Printable(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must lie inside the text: "%41" passes and gives 'A', while "%4" is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

LoopbackParse ParseLoopbackRequest(std::string_view received, const LoopbackRequestLimits& limits) {
  const std::size_t lineEnd = received.find("\r\n");
  if (lineEnd == std::string_view::npos) {
    // An unfinished line is measured too, so a sender cannot avoid the limit by never ending it.
    if (received.size() > limits.maxRequestLine) return Refuse(414, "request line too long");
    return {};
  }
  if (lineEnd > limits.maxRequestLine) return Refuse(414, "request line too long");
  const std::size_t headEnd = received.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) {
    if (received.size() > limits.maxHeadBytes) return Refuse(431, "request head too large");
    return {};
  }
  // The 4 counts the blank line's own bytes, so the limit covers the head up to and including its
  // end.
  if (headEnd + 4 > limits.maxHeadBytes) return Refuse(431, "request head too large");

  const std::string_view line = received.substr(0, lineEnd);
  // The target is all that lies between the first and last space. "GET /a b HTTP/1.1" yields "/a
  // b", which Printable then refuses.
  const std::size_t firstSpace = line.find(' ');
  const std::size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
    return Refuse(400, "not a request line");
  const std::string_view method = line.substr(0, firstSpace);
  const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::string_view version = line.substr(lastSpace + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400, "not HTTP/1.x");
  if (method != "GET") return Refuse(405, "only GET is answered");
  if (target.empty() || target.front() != '/' || !Printable(target))
    return Refuse(400, "not a path");

  LoopbackParse parse;
  parse.outcome = LoopbackParse::Outcome::kRequest;
  const std::size_t question = target.find('?');
  // Without a '?' the position is npos, and substr then takes the whole target.
  parse.request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos)
    parse.request.query = std::string(target.substr(question + 1));
  if (!ParseQuery(parse.request.query, limits.maxQueryFields)) return Refuse(400, "bad query");
  return parse;
}

std::optional<QueryFields> ParseQuery(std::string_view query, std::size_t maxFields) {
  QueryFields fields;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pieces, as in "a=1&&b=2", are skipped and do not count towards maxFields.
    if (piece.empty()) continue;
    if (fields.size() >= maxFields) return std::nullopt;
    const std::size_t eq = piece.find('=');
    // Splitting comes before decoding, so an escaped '&' or '=' stays part of its value. "a"
    // without '=' gives an empty value, and "a=b=c" gives the value "b=c".
    auto name = Unescape(piece.substr(0, eq));
    auto value = Unescape(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return fields;
}

std::optional<std::string> QueryValue(const QueryFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace platform
