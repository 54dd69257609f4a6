#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/Rooms.h"
#include "platform/ColyseusFrames.h"
#include "platform/Matchmaking.h"
#include "platform/RoomAddress.h"
#include "platform/RoomClientSettings.h"
#include "platform/RoomMessages.h"
#include "platform/WebSocketSession.h"

namespace platform {

// One thing the I/O side tells the game, with the state the game sees from then on.
struct RoomUpdate {
  engine::RoomEvent event;
  bool visible = true;  // false: only the state changes
  std::optional<bool> connected, inRoom, master;
  std::optional<int> players;
  std::optional<std::string> roomName;
};

// The protocol's state machine: the lobby connection, matchmaking and the room connection.
// Lives on the I/O thread; every call and callback runs there.
class RoomLink {
 public:
  enum class Ask { Random, Create, Named };

  RoomLink(boost::asio::io_context& io, RoomClientSettings settings,
           std::function<void(RoomUpdate)> emit, std::function<void(int)> ping);
  ~RoomLink();

  void Connect(const std::string& gameVersion);
  void Disconnect(const std::string& why);
  void Matchmake(Ask ask, const std::string& name);
  void Leave();
  void Send(std::vector<std::uint8_t> frame);
  void SendStream(int viewId, std::vector<std::uint8_t> frame);
  // Cuts everything without a word to the game: the client is going away.
  void Shutdown();

 private:
  std::shared_ptr<WebSocketSession> OpenSocket(const SeatReservation& seat, bool lobby);
  void LobbySeat(std::optional<SeatReservation> seat, const MatchmakeFailure& failure);
  void RoomSeat(Ask ask, std::optional<SeatReservation> seat, const MatchmakeFailure& failure);
  void LobbyFrame(const std::vector<std::uint8_t>& bytes);
  void RoomFrameIn(const std::vector<std::uint8_t>& bytes);
  void RoomMessage(const RoomFrame& frame);
  void ApplyListing(const ListingChange& change);
  void RoomClosed(bool clean, int code, const std::string& why);
  void FailAsk(Ask ask, const std::string& why);
  void Drop(const std::string& why);
  void Emit(engine::RoomEvent::Kind kind, std::string text = {});

  boost::asio::io_context& io_;
  boost::asio::steady_timer leaveTimer_;
  RoomClientSettings settings_;
  std::optional<RoomAddress> address_;
  std::function<void(RoomUpdate)> emit_;
  std::function<void(int)> ping_;

  int epoch_ = 0;        // a matchmaking answer from before a drop is ignored
  bool linked_ = false;  // Connect asked and no Disconnected said since
  std::string gameVersion_;
  std::shared_ptr<WebSocketSession> lobby_, room_;
  std::vector<ListedRoom> listed_;
  std::optional<Ask> pending_;
  bool roomJoined_ = false, created_ = false;
  int players_ = 0;
  std::string sessionId_, roomId_, roomName_;
};

}  // namespace platform
