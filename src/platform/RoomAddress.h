#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the room service listens: "ws://HOST[:PORT]/[PATH/]".
struct RoomAddress {
  std::string host;
  std::string port = "80";
  std::string basePath;  // "" or "/path", without the closing '/'
};

// Only plain ws addresses; nothing for anything else.
std::optional<RoomAddress> ParseRoomAddress(std::string_view url);

}  // namespace platform
