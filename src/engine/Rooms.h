#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RoomListing {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool open = true;
};

enum class RpcTarget { Others, MasterClient, All };

// What the room service reports, handed to the game one at a time on the main thread.
struct RoomEvent {
  enum class Kind {
    ConnectedToLobby,  // connected, in the lobby (room list updates follow)
    RoomListUpdated,   // rooms: the lobby's current list
    CreatedRoom,       // this client created the room it is now in
    JoinedRoom,        // this client is in a room (after CreatedRoom too)
    JoinRandomFailed,  // no open room to join at random
    CreateRoomFailed,  // text: why (e.g. the name exists)
    JoinRoomFailed,    // text: why
    LeftRoom,          // this client left the room (asked or kicked by the service)
    OtherPlayerLeft,   // the other player left the room
    Disconnected,      // the connection to the service is lost or closed; text: why
    Rpc,               // name, text or bytes (hasBytes) or none (hasArgument false)
    NetworkCreated,    // name: resource name; viewId; ownerIsMe
    StreamData,        // viewId; bytes: one item of the other side's stream
  };
  Kind kind{};
  std::string name;
  std::string text;
  std::vector<std::uint8_t> bytes;
  bool hasArgument = false;
  bool hasBytes = false;
  int viewId = 0;
  bool ownerIsMe = false;
  std::vector<RoomListing> rooms;
};

// A realtime room service client. Every call returns at once; the I/O runs elsewhere and what
// happens comes back as events from Poll, on the caller's thread.
class RoomClient {
 public:
  virtual ~RoomClient() = default;
  virtual void Connect(const std::string& gameVersion) = 0;  // then ConnectedToLobby
  virtual void Disconnect() = 0;
  virtual bool connected() const = 0;
  virtual void JoinRandomRoom() = 0;
  // name "" lets the service name the room.
  virtual void CreateRoom(const std::string& name, int maxPlayers) = 0;
  virtual void JoinRoom(const std::string& name) = 0;
  virtual void LeaveRoom() = 0;
  virtual void SetRoomOpen(bool open) = 0;  // closed: nobody else may join
  virtual bool inRoom() const = 0;
  virtual bool isMasterClient() const = 0;
  virtual int playerCount() const = 0;
  virtual std::string roomName() const = 0;
  virtual void SendRpc(const std::string& name, RpcTarget target) = 0;
  virtual void SendRpc(const std::string& name, RpcTarget target, const std::string& text) = 0;
  virtual void SendRpc(const std::string& name, RpcTarget target,
                       const std::vector<std::uint8_t>& bytes) = 0;
  // Creates an object on every client by resource name; returns its view id (from 1001 up).
  virtual int NetworkCreate(const std::string& resource) = 0;
  // The stream item of a view this client owns; only the newest unsent one travels.
  virtual void SendStream(int viewId, std::vector<std::uint8_t> bytes) = 0;
  virtual int pingMs() const = 0;  // the last measured round trip, -1 before the first
  virtual std::vector<RoomEvent> Poll() = 0;
};

// The game's room client; a client that is never connected when none was set.
RoomClient& rooms();
void SetRoomClient(std::unique_ptr<RoomClient> client);

}  // namespace engine
