/*
 * Turns the room client's events into the course of a two-player race. Update polls them,
 * HandleEvent hands each to its handler, and the handlers keep the shared name list and the panels
 * in step. A start is a handshake: the host makes its stream and sends SendSyncServer, the guest
 * binds it, makes its own and answers SendSyncClient, and the host binds that and sends
 * SendStartGame to both. Leaving only asks the service; the teardown in ResetRoom follows from the
 * LeftRoom or Disconnected event.
 */
#include "game/online/NetworkMagnager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/online/MessageNetwork.h"
#include "game/online/MessageRoom.h"
#include "game/online/NameList.h"
#include "game/online/NetworkView.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/online/SendViewEnemyNew.h"
#include "game/online/ViewPicture.h"

using engine::RoomEvent;
using engine::RpcTarget;

namespace {

// Every RPC of the match travels through the view both sides give this id.
constexpr int kManagerViewId = 1;

// The manager that Find returns. The reference is weak, so it does not own the component; it is
// held as the base type, which is why Find casts.
engine::Weak<engine::Component> current;

// Null both when the object is gone and when it lacks the component, so callers need a single
// check.
template <class T>
T* On(const engine::Weak<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o ? o->GetComponent<T>() : nullptr;
}

void Hide(const engine::Weak<engine::GameObject>& object) {
  if (engine::GameObject* o = object.get()) o->SetActive(false);
}

void StartView(bool win) {
  if (RunEffectViewEnemy* view = RunEffectViewEnemy::Find()) view->StartView(win);
}

}  // namespace

NetworkMagnager* NetworkMagnager::Find() {
  return dynamic_cast<NetworkMagnager*>(current.get());
}

void NetworkMagnager::Awake() {
  current = this;
  Modules::networkManager = &gameObject();
  // A view already on the object is kept with the id it has.
  if (!gameObject().GetComponent<NetworkView>()) {
    gameObject().AddComponent<NetworkView>()->viewId = kManagerViewId;
  }
  DefineOperation("CancelRoom", [this] { CancelRoom(); });
  DefineOperation("KickPlayer", [this] { KickPlayer(); });
  DefineOperation("StartGame", [this] { StartGame(); });
  DefineOperation("SyncAvatar", [this] { SyncAvatar(); });
  DefineOperation("ResetRoom", [this] { ResetRoom(); });
  DefineOperation("DisconectNetwork", [this] { DisconectNetwork(); });
}

void NetworkMagnager::OnDestroy() {
  // Cleared only if it still points here, so a newer manager that has taken over in Awake is not
  // lost when the old one goes.
  if (current.get() == this) current = nullptr;
}

void NetworkMagnager::Update() {
  PollRooms();
}

void NetworkMagnager::PollRooms() {
  for (const RoomEvent& event : engine::rooms().Poll()) HandleEvent(event);
}

void NetworkMagnager::HandleEvent(const RoomEvent& event) {
  switch (event.kind) {
    case RoomEvent::Kind::ConnectedToLobby:
      inLobby = true;
      engine::Log::Info("rooms: in the lobby");
      break;
    case RoomEvent::Kind::RoomListUpdated:
      // Replaces the whole list; the lobby picks it up at its next refresh.
      roomList_ = event.rooms;
      break;
    case RoomEvent::Kind::CreatedRoom:
      OnCreatedRoom();
      break;
    case RoomEvent::Kind::JoinedRoom:
      OnJoinedRoom();
      break;
    case RoomEvent::Kind::JoinRandomFailed:
    case RoomEvent::Kind::CreateRoomFailed:
    case RoomEvent::Kind::JoinRoomFailed:
      OnRequestFailed(event);
      break;
    case RoomEvent::Kind::LeftRoom:
      engine::Log::Info("rooms: left room");
      ResetRoom();
      break;
    case RoomEvent::Kind::OtherPlayerLeft:
      OnOtherPlayerLeft();
      break;
    case RoomEvent::Kind::Disconnected:
      engine::Log::Info("rooms: disconnected: ", event.text);
      OnDisconnected();
      break;
    case RoomEvent::Kind::Rpc:
      OnRpc(event);
      break;
    case RoomEvent::Kind::NetworkCreated:
      OnNetworkCreated(event);
      break;
    case RoomEvent::Kind::StreamData:
      OnStreamData(event);
      break;
  }
}

void NetworkMagnager::OnCreatedRoom() {
  engine::Log::Info("rooms: cretate");
  // The player closed the find box while its room was being made: leave it at once.
  MessageFindOpponent* box = FindBox();
  if (!lobbyRequest && box && box->isClose) {
    CancelRoom();
    return;
  }
  // The host's own name goes first. MessageRoom and KickPlayer rely on this order, taking index 1
  // as the guest.
  Modules::listNamePlayer = {Modules::namePlayOnline};
  PlayersChanged();
}

void NetworkMagnager::OnJoinedRoom() {
  engine::Log::Info("rooms: join room");
  if (lobbyRequest) {
    if (MessageRoom* panel = RoomPanel()) panel->Open();
  }
  // The host already has its name in the list. A guest sends its own and gets the full list back
  // through SendJoinRoom.
  if (engine::rooms().isMasterClient()) return;
  engine::rooms().SendRpc("AskJoinRoom", RpcTarget::MasterClient, Modules::namePlayOnline);
}

void NetworkMagnager::OnOtherPlayerLeft() {
  engine::Log::Info("rooms: dis room");
  // The win is reported before leaving, because ResetRoom reports a loss if the race flag is still
  // set, and the panel keeps the earlier result.
  if (Modules::startViewOnline) StartView(true);
  CancelRoom();
}

void NetworkMagnager::OnDisconnected() {
  inLobby = false;
  const bool racing = Modules::startViewOnline;
  // Losing the connection during a race counts as a failed run.
  if (racing) Modules::failNow = Modules::SaturatingAdd(Modules::failNow, 1);
  // Without a room there is nothing to tear down; the find box keeps searching.
  if (!racing && Modules::listNamePlayer.empty() && streams_.empty()) return;
  ResetRoom();
}

void NetworkMagnager::OnRequestFailed(const RoomEvent& event) {
  engine::Log::Info("rooms: request refused: ", event.text);
  // A lobby request's refusals go to the lobby alone. Otherwise only a failed random join matters
  // to the find box; the other kinds are just logged.
  if (lobbyRequest) {
    if (MessageNetwork* lobby = Lobby()) lobby->ShowRefused(event.kind);
    return;
  }
  if (event.kind == RoomEvent::Kind::JoinRandomFailed) {
    if (MessageFindOpponent* box = FindBox()) box->OnJoinRandomFailed();
  }
}

// Calls are told apart by name, so each name here must equal the one passed to SendRpc on the
// other side. An unknown name is logged, cut to 64 characters, and otherwise ignored.
void NetworkMagnager::OnRpc(const RoomEvent& event) {
  const std::string& name = event.name;
  if (name == "AskJoinRoom") {
    // Only the host adds to the list. It then sends the whole list, which the guest takes in place
    // of its own: with host "Ann" and guest "Bob", "Ann;Bob" travels and both sides hold the same
    // two names in the same order.
    if (!engine::rooms().isMasterClient()) return;
    Modules::listNamePlayer.push_back(event.text);
    engine::rooms().SendRpc("SendJoinRoom", RpcTarget::Others,
                            ImportDataArray(Modules::listNamePlayer, kSplit));
    PlayersChanged();
  } else if (name == "SendJoinRoom") {
    Modules::listNamePlayer = ExportDataArray(event.text, kSplit);
    PlayersChanged();
  } else if (name == "SendKickPlayer") {
    // The kick names its target, and only the player bearing that name leaves.
    if (event.text == Modules::namePlayOnline) CancelRoom();
  } else if (name == "SendSyncAvatar") {
    if (event.hasBytes) {
      // A picture that cannot be decoded leaves the earlier one in place; the find box is updated
      // either way.
      if (auto picture = view_picture::DecodeAvatar(event.bytes)) Modules::fbEnemyAvatar = picture;
    }
    if (MessageFindOpponent* box = FindBox()) box->UpdateAvatarEnemy();
  } else if (name == "SendNullAvatar") {
    if (MessageFindOpponent* box = FindBox()) box->UpdateAvatarEnemy();
  } else if (name == "SendSyncServer") {
    OnSyncServer();
  } else if (name == "SendSyncClient") {
    OnSyncClient();
  } else if (name == "SendStartGame") {
    OnStartGame();
  } else {
    engine::Log::Warning("rooms: unknown call ", name.substr(0, 64), " ignored");
  }
}

void NetworkMagnager::CancelRoom() {
  if (engine::rooms().inRoom()) engine::rooms().LeaveRoom();
}

void NetworkMagnager::KickPlayer() {
  // With fewer than two names there is no guest to remove, and index 1 would be out of range.
  if (Modules::listNamePlayer.size() < 2) return;
  engine::rooms().SendRpc("SendKickPlayer", RpcTarget::Others, Modules::listNamePlayer[1]);
}

void NetworkMagnager::StartGame() {
  // Both countdowns end; only the host's start counts, so both races begin together.
  if (!engine::rooms().inRoom() || !engine::rooms().isMasterClient()) return;
  engine::rooms().SetRoomOpen(false);
  if (engine::GameObject* stream = CreateStream(tranSyncServer)) {
    syncWrite = stream;
    BindStream(*stream, true);
  }
  // Sent after the stream is made, because the guest looks for its copy as soon as this call
  // arrives. It is sent even when no stream could be made, so the race still starts, only without
  // the picture.
  engine::rooms().SendRpc("SendSyncServer", RpcTarget::Others);
}

// The guest's step: read the host's stream, make its own, then answer so that the host can bind
// that one.
void NetworkMagnager::OnSyncServer() {
  syncRead = BindReader(tranSyncServer);
  if (engine::GameObject* stream = CreateStream(tranSyncClient)) {
    syncWrite = stream;
    BindStream(*stream, true);
  }
  engine::rooms().SendRpc("SendSyncClient", RpcTarget::MasterClient);
}

void NetworkMagnager::OnSyncClient() {
  syncRead = BindReader(tranSyncClient);
  // The host is among the receivers and starts its own race from this call too, not directly from
  // here.
  engine::rooms().SendRpc("SendStartGame", RpcTarget::All);
}

void NetworkMagnager::OnStartGame() {
  engine::Log::Info("rooms: the race starts");
  if (engine::GameObject* camera = cameraRender.get()) camera->SetActive(true);
  // Set before startRun, so the run already finds the online flag up.
  Modules::startViewOnline = true;
  if (startRun) startRun();
  Hide(messageFindBox);
  Hide(networkBox);
  Hide(roomBox);
}

// Finds the other side's stream object among those made here. Both the name and the owner must
// fit, for example "PreSyncServer(Clone)" with isMine false; if several fit, the one made last
// wins, as the loop does not stop early.
engine::GameObject* NetworkMagnager::BindReader(const std::string& resource) {
  // The other side's copy, by the name every made copy gets.
  engine::GameObject* found = nullptr;
  for (const auto& stream : streams_) {
    engine::GameObject* object = stream.get();
    if (!object || object->name() != resource + "(Clone)") continue;
    auto* view = object->GetComponent<NetworkView>();
    if (view && !view->isMine) found = object;
  }
  if (!found) {
    engine::Log::Warning("rooms: no ", resource, "(Clone) to read; the opponent view stays empty");
    return nullptr;
  }
  BindStream(*found, false);
  return found;
}

void NetworkMagnager::BindStream(engine::GameObject& stream, bool writing) {
  auto* view = stream.GetComponent<SendViewEnemyNew>();
  if (!view) return;
  // Picture and direction are filled in first, so they are in place when CallStart runs.
  view->myImage = imageShowLive;
  view->isWriting = writing;
  view->CallStart();
}

void NetworkMagnager::SyncAvatar() {
  std::vector<std::uint8_t> bytes;
  if (Modules::fbMyAvatar) bytes = view_picture::EncodeAvatar(*Modules::fbMyAvatar);
  // Without a picture, or when encoding gives nothing, the other side still gets a call, so its
  // find box is updated in both cases.
  if (bytes.empty()) {
    engine::rooms().SendRpc("SendNullAvatar", RpcTarget::Others);
  } else {
    engine::rooms().SendRpc("SendSyncAvatar", RpcTarget::Others, bytes);
  }
}

// Returns this side to the state without a room, on leaving as well as on a lost connection. Unset
// references are passed over, so it can run when no race was ever started.
void NetworkMagnager::ResetRoom() {
  // Only here: the other side removes its own copies.
  for (auto& stream : streams_) {
    if (engine::GameObject* object = stream.get()) engine::Destroy(object);
  }
  streams_.clear();
  syncWrite = nullptr;
  syncRead = nullptr;
  if (engine::GameObject* camera = cameraRender.get()) camera->SetActive(false);
  Modules::listNamePlayer = {};
  // A race that ends before its panel has shown (the run's first second) is lost all the same;
  // the panel keeps a result that came before its reset.
  if (Modules::startViewOnline) StartView(false);
  if (ButtonStatus* pause = StatusOf(buttonPause)) pause->Enable();
  Hide(messageFindBox);
  Hide(roomBox);
  lobbyRequest = false;
  // Refreshes the room list at once, since UpdateRooms leaves it alone while in a room.
  if (MessageNetwork* lobby = Lobby()) lobby->UpdateRooms();
}

void NetworkMagnager::DisconectNetwork() {
  engine::rooms().Disconnect();
}

void NetworkMagnager::OnNetworkCreated(const RoomEvent& event) {
  // Our own objects were made when we asked; only the other side's copies come from here.
  if (event.ownerIsMe) return;
  // Only the two stream resources are made on the other side's request; any other name is logged
  // and dropped.
  if (event.name != tranSyncServer && event.name != tranSyncClient) {
    engine::Log::Warning("rooms: unknown object ", event.name.substr(0, 64), " not made");
    return;
  }
  MakeStreamObject(event.name, event.viewId, false);
}

void NetworkMagnager::OnStreamData(const RoomEvent& event) {
  for (const auto& stream : streams_) {
    engine::GameObject* object = stream.get();
    auto* view = object ? object->GetComponent<NetworkView>() : nullptr;
    // Data is taken only for the other side's objects, so an id belonging to our own stream finds
    // no reader.
    if (view && view->viewId == event.viewId && !view->isMine) {
      if (auto* reader = object->GetComponent<SendViewEnemyNew>())
        reader->ReceiveStream(event.bytes);
      return;
    }
  }
}

engine::GameObject* NetworkMagnager::CreateStream(const std::string& resource) {
  const int viewId = engine::rooms().NetworkCreate(resource);
  // An id of zero or less is taken as a failure, and callers then go on without a stream.
  if (viewId <= 0) {
    engine::Log::Warning("rooms: the service made no ", resource);
    return nullptr;
  }
  return MakeStreamObject(resource, viewId, true);
}

engine::GameObject* NetworkMagnager::MakeStreamObject(const std::string& resource, int viewId,
                                                      bool mine) {
  engine::Engine& engine = engine::Engine::Get();
  engine::GameObject* object = nullptr;
  // Without a template for the resource a bare object is made, and the components it needs are
  // added below.
  if (auto model = engine.templates.Find(resource)) object = engine::Instantiate(model);
  if (!object) object = engine.CreateObject(resource);
  // Set explicitly because BindReader searches by this name, whichever way the object was made.
  object->setName(resource + "(Clone)");
  auto* view = object->GetComponent<NetworkView>();
  if (!view) view = object->AddComponent<NetworkView>();
  view->viewId = viewId;
  view->isMine = mine;
  // The live picture's sender or reader; the templates carry it, a bare object gets one.
  if (!object->GetComponent<SendViewEnemyNew>()) object->AddComponent<SendViewEnemyNew>();
  object->SetActive(true);
  // Kept as weak references: BindReader and OnStreamData search this list, and ResetRoom destroys
  // what is in it.
  streams_.emplace_back(object);
  return object;
}

void NetworkMagnager::PlayersChanged() {
  if (MessageRoom* panel = RoomPanel()) panel->UpdateStatus();
}

MessageFindOpponent* NetworkMagnager::FindBox() const {
  return On<MessageFindOpponent>(messageFindBox);
}

MessageNetwork* NetworkMagnager::Lobby() const {
  return On<MessageNetwork>(networkBox);
}

MessageRoom* NetworkMagnager::RoomPanel() const {
  return On<MessageRoom>(roomBox);
}
