#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Rooms.h"

namespace platform {

struct RoomClientSettings;
struct RoomUpdate;

// The game's room client over the Colyseus protocol: matchmaking over HTTP, the lobby and the
// room over WebSocket. The I/O runs on a thread of its own; what happens waits in a queue
// until the game polls, so the game sees each event, and the state after it, on its own thread.
class ColyseusRoomClient : public engine::RoomClient {
 public:
  explicit ColyseusRoomClient(const RoomClientSettings& settings);
  ~ColyseusRoomClient() override;
  ColyseusRoomClient(const ColyseusRoomClient&) = delete;
  ColyseusRoomClient& operator=(const ColyseusRoomClient&) = delete;

  void Connect(const std::string& gameVersion) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void JoinRandomRoom() override;
  void CreateRoom(const std::string& name, int maxPlayers) override;
  void JoinRoom(const std::string& name) override;
  void LeaveRoom() override;
  void SetRoomOpen(bool open) override;
  bool inRoom() const override { return inRoom_; }
  bool isMasterClient() const override { return master_; }
  int playerCount() const override { return players_; }
  std::string roomName() const override { return roomName_; }
  void SendRpc(const std::string& name, engine::RpcTarget target) override;
  void SendRpc(const std::string& name, engine::RpcTarget target, const std::string& text) override;
  void SendRpc(const std::string& name, engine::RpcTarget target,
               const std::vector<std::uint8_t>& bytes) override;
  int NetworkCreate(const std::string& resource) override;
  void SendStream(int viewId, std::vector<std::uint8_t> bytes) override;
  int pingMs() const override { return ping_.load(); }
  std::vector<engine::RoomEvent> Poll() override;

 private:
  struct Io;
  void Push(RoomUpdate update);  // from the I/O thread
  void SendMessage(const char* type, std::vector<std::uint8_t> payload);
  void SendRpcMessage(const std::string& name, engine::RpcTarget target, const std::string* text,
                      const std::vector<std::uint8_t>* bytes);

  std::unique_ptr<Io> io_;
  std::mutex mutex_;
  std::deque<RoomUpdate> updates_;
  std::atomic<int> ping_{-1};
  // The state as of the last event handed out.
  bool connected_ = false, inRoom_ = false, master_ = false;
  int players_ = 0;
  std::string roomName_;
  int viewsMade_ = 0;
};

}  // namespace platform
