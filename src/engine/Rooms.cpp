/*
 * Keeps the one room client that rooms() returns, starting with a fallback that never connects.
 * The fallback answers connect, create and join requests with a queued Disconnected event, while
 * its other calls do nothing or return fixed values.
 */
#include "engine/Rooms.h"

#include <utility>

namespace engine {
namespace {

// Until a real client is set: never connected, and every request says so.
class NoRoomClient : public RoomClient {
 public:
  void Connect(const std::string&) override { Refuse(); }
  void Disconnect() override {}
  bool connected() const override { return false; }
  void JoinRandomRoom() override { Refuse(); }
  void CreateRoom(const std::string&, int) override { Refuse(); }
  void JoinRoom(const std::string&) override { Refuse(); }
  void LeaveRoom() override {}
  void SetRoomOpen(bool) override {}
  bool inRoom() const override { return false; }
  bool isMasterClient() const override { return false; }
  int playerCount() const override { return 0; }
  std::string roomName() const override { return {}; }
  void SendRpc(const std::string&, RpcTarget) override {}
  void SendRpc(const std::string&, RpcTarget, const std::string&) override {}
  void SendRpc(const std::string&, RpcTarget, const std::vector<std::uint8_t>&) override {}
  int NetworkCreate(const std::string&) override { return 0; }
  void SendStream(int, std::vector<std::uint8_t>) override {}
  int pingMs() const override { return -1; }
  // Empties the queue as it hands it over, so each refusal is reported once.
  std::vector<RoomEvent> Poll() override { return std::exchange(events_, {}); }

 private:
  // The caller hears of a refusal only on polling; two refused requests before a Poll give two
  // events.
  void Refuse() {
    RoomEvent event;
    event.kind = RoomEvent::Kind::Disconnected;
    event.text = "no room service in this build";
    events_.push_back(std::move(event));
  }
  std::vector<RoomEvent> events_;
};

// Built on first use, and returned as the owning pointer itself so that SetRoomClient can replace
// it.
std::unique_ptr<RoomClient>& Current() {
  static std::unique_ptr<RoomClient> client = std::make_unique<NoRoomClient>();
  return client;
}

}  // namespace

RoomClient& rooms() {
  return *Current();
}

// Destroys the previous client, so a reference kept from an earlier rooms() call dangles
// afterwards. Null brings back a fresh fallback, which keeps rooms() from dereferencing an empty
// pointer.
void SetRoomClient(std::unique_ptr<RoomClient> client) {
  Current() = client ? std::move(client) : std::make_unique<NoRoomClient>();
}

}  // namespace engine
