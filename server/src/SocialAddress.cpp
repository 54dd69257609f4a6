/*
 * Judges and builds web addresses by looking at their text alone, without resolving a name.
 * Authority cuts out the part between the scheme and the path, and the host and port checks work
 * on that piece. IsLoopbackRedirect is the strict rule for where a dialog may send the browser
 * back and demands a port and a path, while IsLoopbackAddress does without both and also takes
 * https. WithQuery goes the other way and appends fields, encoding them through PercentEncode.
 */
#include "SocialAddress.h"

#include <algorithm>

namespace score {

namespace {

// The lower bound is strict, so a space fails too. An empty text passes, and the callers turn it
// away by its missing scheme.
bool IsPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// What follows "scheme://" up to the path: [user@]host[:port].
std::string_view Authority(std::string_view address) {
  const size_t start = address.find("://");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = address.substr(start + 3);
  return rest.substr(0, rest.find_first_of("/?#"));
}

bool IsPort(std::string_view text) {
  // At most five digits reach stoi, so it can neither throw nor overflow. Refusing a leading zero
  // also rules out port 0.
  if (text.empty() || text.size() > 5 || text[0] == '0') return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::stoi(std::string(text)) <= 65535;
}

}  // namespace

bool IsLoopbackRedirect(std::string_view address, size_t maxBytes) {
  if (address.size() > maxBytes || !IsPrintable(address)) return false;
  if (address.substr(0, 7) != "http://" || address.find('#') != std::string_view::npos)
    return false;
  const std::string_view authority = Authority(address);
  const size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = authority.substr(0, colon);
  // The match is exact, so a user part fails here: in user@localhost:80 the text before the last
  // colon is user@localhost.
  if (host != "127.0.0.1" && host != "localhost") return false;
  if (!IsPort(authority.substr(colon + 1))) return false;
  // The authority ends at a path: http://127.0.0.1:PORT/...
  return address.size() > 7 + authority.size() && address[7 + authority.size()] == '/';
}

bool IsWebAddress(std::string_view address, size_t maxBytes) {
  if (address.size() > maxBytes || !IsPrintable(address)) return false;
  // Without "://" the whole text is taken as the scheme, so the bare word http passes the first
  // half of the test and fails on its empty host.
  const std::string scheme = Lower(address.substr(0, address.find("://")));
  return (scheme == "http" || scheme == "https") && !HostOf(address).empty();
}

std::string HostOf(std::string_view address) {
  std::string_view authority = Authority(address);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  // An IPv6 literal has colons inside, so it is kept up to and including its bracket. With no
  // closing bracket, npos + 1 wraps to 0 and the host comes out empty.
  if (!authority.empty() && authority.front() == '[')
    return Lower(authority.substr(0, authority.find(']') + 1));
  return Lower(authority.substr(0, authority.find(':')));
}

bool IsLoopbackAddress(std::string_view address) {
  const std::string host = HostOf(address);
  return IsWebAddress(address) && Authority(address).find('@') == std::string_view::npos &&
         (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(c);
    } else {
      // The shift needs an unsigned value: a negative char would index outside kHex. Byte 0xE9
      // becomes %E9.
      const auto byte = static_cast<unsigned char>(c);
      out += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
    }
  }
  return out;
}

std::string WithQuery(const std::string& address,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out = address;
  char joint = address.find('?') == std::string::npos ? '?' : '&';
  // An address that already ends in '?' or '&' takes its first field with no joint; later fields
  // are joined by '&' in either case.
  if (!out.empty() && (out.back() == '?' || out.back() == '&')) joint = '\0';
  for (const auto& [key, value] : fields) {
    if (joint) out.push_back(joint);
    joint = '&';
    out += PercentEncode(key) + "=" + PercentEncode(value);
  }
  return out;
}

}  // namespace score
