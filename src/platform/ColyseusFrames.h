#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MsgPack.h"

namespace platform {

// The first byte of every WebSocket message between a room and its client.
enum class FrameCode : std::uint8_t {
  JoinRoom = 10,
  Error = 11,
  LeaveRoom = 12,
  RoomData = 13,
  RoomState = 14,
  RoomStatePatch = 15,
  RoomDataSchema = 16,
  RoomDataBytes = 17,
};

// What one message from a room says.
struct RoomFrame {
  enum class Kind {
    Joined,   // the seat is taken: reconnectionToken, serializer
    Error,    // code, text
    Leave,    // the room asks the client to leave
    Message,  // type, value (hasValue false when the message carries none)
    Bytes,    // type, bytes
    State,    // room state, which these rooms do not use
  };
  Kind kind = Kind::Message;
  std::string type;  // a numeric message type reads as "#<number>"
  MsgValue value;
  bool hasValue = false;
  std::vector<std::uint8_t> bytes;
  int code = 0;
  std::string text;
  std::string reconnectionToken, serializer;
};

struct FrameLimits {
  std::size_t maxFrameBytes = 64 * 1024;
  std::size_t maxTypeBytes = 64;
  MsgLimits msgpack;
};

// The one reader of what a room sends. On a fault returns nothing and says why.
std::optional<RoomFrame> DecodeRoomFrame(std::span<const std::uint8_t> frame,
                                         const FrameLimits& limits, std::string& error);

// What the client sends.
std::vector<std::uint8_t> EncodeJoinAck();
std::vector<std::uint8_t> EncodeLeave();
// A message of a text type with a MessagePack payload (none when empty).
std::vector<std::uint8_t> EncodeMessage(std::string_view type,
                                        std::span<const std::uint8_t> payload);
// Raw bytes under a text type.
std::vector<std::uint8_t> EncodeBytes(std::string_view type, std::span<const std::uint8_t> bytes);

}  // namespace platform
