#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Rooms.h"

// A room client for unit tests: always in a room, with the ping a test sets; records each
// stream item sent.
class ScriptedRooms : public engine::RoomClient {
 public:
  struct Sent {
    int viewId;
    std::vector<std::uint8_t> bytes;
  };
  int ping = 40;
  std::vector<Sent> sent;

  void Connect(const std::string&) override {}
  void Disconnect() override {}
  bool connected() const override { return true; }
  void JoinRandomRoom() override {}
  void CreateRoom(const std::string&, int) override {}
  void JoinRoom(const std::string&) override {}
  void LeaveRoom() override {}
  void SetRoomOpen(bool) override {}
  bool inRoom() const override { return true; }
  bool isMasterClient() const override { return true; }
  int playerCount() const override { return 2; }
  std::string roomName() const override { return "race"; }
  void SendRpc(const std::string&, engine::RpcTarget) override {}
  void SendRpc(const std::string&, engine::RpcTarget, const std::string&) override {}
  void SendRpc(const std::string&, engine::RpcTarget, const std::vector<std::uint8_t>&) override {}
  int NetworkCreate(const std::string&) override { return 1001; }
  void SendStream(int viewId, std::vector<std::uint8_t> bytes) override {
    sent.push_back({viewId, std::move(bytes)});
  }
  int pingMs() const override { return ping; }
  std::vector<engine::RoomEvent> Poll() override { return {}; }
};
