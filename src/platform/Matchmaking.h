#pragma once

#include <functional>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>

#include "platform/RoomAddress.h"

namespace platform {

// The service's answer to a matchmaking request: a seat kept for this client in one room.
struct SeatReservation {
  std::string roomId, processId, sessionId;
  std::string roomName;  // the room's own name from its metadata, else its id
  int clients = 0;       // the clients the room had when the seat was kept
  // "HOST:PORT" of the process that holds the room, when it is not the one asked.
  std::string publicAddress;
};

// A refused request: the service's error code (0 when the answer never came) and its text.
struct MatchmakeFailure {
  int code = 0;
  std::string text;
};

inline constexpr int kMatchmakeNoRoom = 4211;  // no room matched the criteria

// Reads the JSON answer; a refusal or a malformed answer gives the failure instead.
std::optional<SeatReservation> ParseReservation(const std::string& body, MatchmakeFailure& failure);

using MatchmakeDone =
    std::function<void(std::optional<SeatReservation>, const MatchmakeFailure& failure)>;

// POST <base>/matchmake/<method>/<roomType> with the JSON options, on the I/O context; `done`
// runs there once, with the seat or the failure. The whole exchange has one deadline.
void PostMatchmake(boost::asio::io_context& io, const RoomAddress& address,
                   const std::string& method, const std::string& roomType,
                   const std::string& jsonOptions, int timeoutMs, MatchmakeDone done);

}  // namespace platform
