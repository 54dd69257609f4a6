#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Rooms.h"

class MessageFindOpponent;
class MessageNetwork;
class MessageRoom;

// The life of a race room: the room service's events polled each frame, the player names,
// the match's remote calls, both races started at once and everything torn down at the end.
// Both copies of the game must agree on every RPC name and argument below.
class NetworkMagnager : public engine::Component {
 public:
  static constexpr const char* kGameVersion = "v1.0";
  static constexpr int kMaxPlayers = 2;
  static constexpr char kSplit = ';';

  engine::Weak<engine::GameObject> messageFindBox;  // carries MessageFindOpponent
  engine::Weak<engine::GameObject> networkBox;      // the lobby, MessageNetwork
  engine::Weak<engine::GameObject> roomBox;         // the room panel, MessageRoom
  std::string tranSyncServer = "PreSyncServer";     // resource of the host's stream object
  std::string tranSyncClient = "PreSyncClient";     // resource of the guest's stream object
  engine::Weak<engine::Image> imageShowLive;
  engine::Weak<engine::GameObject> cameraRender;  // draws this side's picture for the other
  engine::Weak<engine::GameObject> syncWrite;
  engine::Weak<engine::GameObject> syncRead;
  engine::Weak<engine::GameObject> buttonPause;  // the main screen's, carries ButtonStatus
  // A request from the lobby is pending: its refusals are the lobby's to show, and a room it
  // creates is kept even when the find box was closed before.
  bool lobbyRequest = false;
  bool inLobby = false;

  // The main screen's run start without the play sound.
  std::function<void()> startRun;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void CancelRoom();
  void KickPlayer();
  void StartGame();
  void SyncAvatar();
  void ResetRoom();
  void DisconectNetwork();

  // Every event the room client has for us, handled in order.
  void PollRooms();
  void HandleEvent(const engine::RoomEvent& event);
  const std::vector<engine::RoomListing>& roomList() const { return roomList_; }

  static NetworkMagnager* Find();

 private:
  void OnCreatedRoom();
  void OnJoinedRoom();
  void OnOtherPlayerLeft();
  void OnDisconnected();
  void OnRequestFailed(const engine::RoomEvent& event);
  void OnRpc(const engine::RoomEvent& event);
  void OnNetworkCreated(const engine::RoomEvent& event);
  void OnStreamData(const engine::RoomEvent& event);
  void OnSyncServer();
  void OnSyncClient();
  void OnStartGame();
  void PlayersChanged();
  engine::GameObject* CreateStream(const std::string& resource);
  engine::GameObject* MakeStreamObject(const std::string& resource, int viewId, bool mine);
  engine::GameObject* BindReader(const std::string& resource);
  void BindStream(engine::GameObject& stream, bool writing);
  MessageFindOpponent* FindBox() const;
  MessageNetwork* Lobby() const;
  MessageRoom* RoomPanel() const;

  std::vector<engine::RoomListing> roomList_;
  std::vector<engine::Weak<engine::GameObject>> streams_;  // every stream object made here
};
