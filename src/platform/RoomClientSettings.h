#pragma once

#include <cstddef>
#include <string>

#include "platform/ColyseusFrames.h"
#include "platform/RoomMessages.h"

namespace platform {

// What one WebSocket connection to the room service may cost.
struct SocketLimits {
  std::size_t maxMessageBytes = 64 * 1024;  // larger messages are dropped, with a log line
  std::size_t hardMaxBytes = 1024 * 1024;   // beyond this the peer is cut off
  std::size_t maxQueued = 256;              // messages waiting to be written
  int connectTimeoutMs = 5000;
  int pingIntervalMs = 1000;
  int pongTimeoutMs = 10000;  // a silent peer counts as a lost connection
};

// Where the room service is, and the limits of everything it sends.
struct RoomClientSettings {
  std::string address = "ws://127.0.0.1:2567/";
  int matchmakeTimeoutMs = 8000;
  int leaveTimeoutMs = 3000;  // a room that does not let go by then is left regardless
  SocketLimits socket;
  FrameLimits frames;
  RoomMessageLimits messages;
  std::string lobbyType = "lobby";
  std::string roomType = "race";
  std::string streamType = "stream";
};

}  // namespace platform
