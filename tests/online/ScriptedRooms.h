/*
 * Stands between the online code and a test with no network behind it. Requests end up in plain
 * public lists for the test to read, while the state queries answer from public fields that the
 * test sets. Events take the other way: the Push helpers queue them and Poll hands them over.
 * Asking to connect or join changes no state by itself, so a test has to set the flags and push
 * the matching events.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Rooms.h"

// A room client whose service is the test: it records every request and hands over the
// events the test queues. A call to all comes back to the sender, as the service relays it.
class ScriptedRooms : public engine::RoomClient {
 public:
  struct Sent {
    std::string name;
    engine::RpcTarget target;
    std::string text;
    // Tells an empty byte payload from a call that carried none; bytes is empty in both cases.
    bool hasBytes = false;
    std::vector<std::uint8_t> bytes;
  };

  bool isConnected = false;
  bool isInRoom = false;
  bool isMaster = false;
  int players = 0;
  std::string room = "Room7";
  std::vector<std::string> calls;  // "Connect v1.0", "JoinRandomRoom", "CreateRoom  2", ...
  std::vector<Sent> sent;
  std::vector<std::string> created;  // resources asked for, in order
  int nextViewId = 1001;
  int ping = 20;
  struct Streamed {
    int viewId;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Streamed> streamed;  // stream items, in the order sent

  void Push(engine::RoomEvent event) { events_.push_back(std::move(event)); }
  void Push(engine::RoomEvent::Kind kind) {
    engine::RoomEvent event;
    event.kind = kind;
    Push(std::move(event));
  }
  // An empty text counts as no argument: hasArgument is then false.
  void PushRpc(const std::string& name, const std::string& text = {}) {
    engine::RoomEvent event;
    event.kind = engine::RoomEvent::Kind::Rpc;
    event.name = name;
    event.text = text;
    event.hasArgument = !text.empty();
    Push(std::move(event));
  }
  void PushCreated(const std::string& resource, int viewId) {
    engine::RoomEvent event;
    event.kind = engine::RoomEvent::Kind::NetworkCreated;
    event.name = resource;
    event.viewId = viewId;
    Push(std::move(event));
  }
  // Compares whole entries, so arguments must match too: "Connect" alone does not find "Connect
  // v1.0".
  bool Called(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
  std::vector<std::string> SentNames() const {
    std::vector<std::string> names;
    for (const auto& s : sent) names.push_back(s.name);
    return names;
  }

  void Connect(const std::string& gameVersion) override {
    calls.push_back("Connect " + gameVersion);
  }
  void Disconnect() override { calls.push_back("Disconnect"); }
  bool connected() const override { return isConnected; }
  void JoinRandomRoom() override { calls.push_back("JoinRandomRoom"); }
  void CreateRoom(const std::string& name, int maxPlayers) override {
    // An empty name still leaves both separators, hence the two spaces in "CreateRoom  2".
    calls.push_back("CreateRoom " + name + " " + std::to_string(maxPlayers));
  }
  void JoinRoom(const std::string& name) override { calls.push_back("JoinRoom " + name); }
  void LeaveRoom() override { calls.push_back("LeaveRoom"); }
  void SetRoomOpen(bool open) override { calls.push_back(open ? "Open" : "Close"); }
  bool inRoom() const override { return isInRoom; }
  bool isMasterClient() const override { return isMaster; }
  int playerCount() const override { return players; }
  std::string roomName() const override { return room; }
  void SendRpc(const std::string& name, engine::RpcTarget target) override {
    Record(name, target, {}, false);
  }
  void SendRpc(const std::string& name, engine::RpcTarget target,
               const std::string& text) override {
    Record(name, target, text, false);
  }
  void SendRpc(const std::string& name, engine::RpcTarget target,
               const std::vector<std::uint8_t>& bytes) override {
    Record(name, target, {}, true);
    // Record has just appended this call's entry, so back() is the one to complete.
    sent.back().bytes = bytes;
  }
  int NetworkCreate(const std::string& resource) override {
    created.push_back(resource);
    // Ids count up from nextViewId: 1001, then 1002. No creation event is queued here; a test that
    // wants one calls PushCreated.
    return nextViewId++;
  }
  void SendStream(int viewId, std::vector<std::uint8_t> bytes) override {
    streamed.push_back({viewId, std::move(bytes)});
  }
  int pingMs() const override { return ping; }
  // Leaves an empty queue behind, so an event is handed over once, in the order it was pushed.
  std::vector<engine::RoomEvent> Poll() override { return std::exchange(events_, {}); }

 private:
  void Record(const std::string& name, engine::RpcTarget target, const std::string& text,
              bool bytes) {
    sent.push_back({name, target, text, bytes, {}});
    // The echo waits in the queue until the next Poll instead of arriving inside SendRpc. Calls to
    // other targets are only recorded.
    if (target == engine::RpcTarget::All) PushRpc(name, text);
  }
  std::vector<engine::RoomEvent> events_;
};
