#include "platform/RoomAddress.h"

#include <charconv>

namespace platform {

std::optional<RoomAddress> ParseRoomAddress(std::string_view url) {
  constexpr std::string_view kScheme = "ws://";
  if (!url.starts_with(kScheme) || url.size() > 512) return std::nullopt;
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f || c == '?' || c == '#' || c == '@') return std::nullopt;
  }
  url.remove_prefix(kScheme.size());
  const std::size_t slash = url.find('/');
  const std::string_view authority = url.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? "" : url.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  RoomAddress address;
  address.basePath = std::string(path);
  std::string_view host = authority;
  // A colon marks the port only with no ']' after it: "[::1]:2567" splits into "[::1]" and 2567,
  // while "[::1]" has only inner colons and keeps the default port.
  if (const std::size_t colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The whole text must be a number: "80x" and an empty port fail. Writing it back from the
    // number turns "0080" into "80".
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
      return std::nullopt;
    address.port = std::to_string(number);
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty()) return std::nullopt;
  address.host = std::string(host);
  return address;
}

}  // namespace platform
