/*
 * Runs the search for an opponent as a chain of one-second timers. CallStart resets the box and
 * starts CheckRooms, which repeats until the room is full and then hands over to RunCountTime,
 * which ends in StartGame. The connection and room state live in the shared room client, while
 * NetworkMagnager knows whether the lobby was reached. Closing the box cancels the timers and
 * leaves the room.
 */
#include "game/online/MessageFindOpponent.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Rooms.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/online/NetworkMagnager.h"

namespace {

void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void ShowFace(const engine::Weak<engine::Image>& image, const ::Picture& face) {
  // Without a picture the placeholder is shown.
  if (engine::Image* i = image.get()) i->sprite = face ? face : Modules::iconAvatarNull;
}

}  // namespace

void MessageFindOpponent::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("CheckRooms", [this] { CheckRooms(); });
  DefineOperation("RunCountTime", [this] { RunCountTime(); });
  DefineOperation("UpdateAvatarEnemy", [this] { UpdateAvatarEnemy(); });
  DefineOperation("ButtonCloseBox", [this] { ButtonCloseBox(); });
}

void MessageFindOpponent::CallStart() {
  // The room client keeps no region of its own to forget: each search simply connects anew
  // when the connection is gone.
  engine::RoomClient& rooms = engine::rooms();
  if (!rooms.connected()) rooms.Connect(NetworkMagnager::kGameVersion);
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->lobbyRequest = false;
  // Cleared before UpdateAvatarEnemy, so the last opponent's picture doesn't appear in a new
  // search.
  Modules::fbEnemyAvatar = nullptr;
  ShowFace(myAvatar, Modules::fbMyAvatar);
  UpdateAvatarEnemy();
  Show(iconLoading, true);
  Show(numLoading, false);
  countTime = kCountFrom;
  randomRoom = false;
  isClose = false;
  // Timers left from an earlier search would otherwise run beside the new chain.
  CancelInvoke();
  CheckRooms();
}

void MessageFindOpponent::CheckRooms() {
  engine::RoomClient& rooms = engine::rooms();
  if (rooms.inRoom() && rooms.playerCount() >= NetworkMagnager::kMaxPlayers) {
    if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->SyncAvatar();
    Show(iconLoading, false);
    Show(numLoading, true);
    ShowCount();
    Invoke("RunCountTime", kCheckSeconds);
    return;
  }
  if (!rooms.inRoom()) {
    const NetworkMagnager* manager = NetworkMagnager::Find();
    // With no manager to ask, being connected is enough.
    const bool inLobby = rooms.connected() && (!manager || manager->inLobby);
    if (inLobby && !randomRoom) {
      rooms.JoinRandomRoom();
      // One attempt per search; if it fails, OnJoinRandomFailed opens a room instead.
      randomRoom = true;
    }
  }
  Invoke("CheckRooms", kCheckSeconds);
}

void MessageFindOpponent::OnJoinRandomFailed() {
  // The answer can arrive after the box was closed, when a new room is no longer wanted.
  if (isClose) return;
  engine::rooms().CreateRoom("", NetworkMagnager::kMaxPlayers);
}

void MessageFindOpponent::RunCountTime() {
  // CheckRooms has already shown 3, so the ticks show 2, 1 and 0, and the game starts at 0.
  countTime -= 1;
  ShowCount();
  if (countTime >= 1) {
    Invoke("RunCountTime", kCheckSeconds);
    return;
  }
  CancelInvoke();
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->StartGame();
}

void MessageFindOpponent::UpdateAvatarEnemy() {
  ShowFace(enemyAvatar, Modules::fbEnemyAvatar);
}

void MessageFindOpponent::ButtonCloseBox() {
  CancelInvoke();
  auto* animator = gameObject().GetComponent<engine::Animator>();
  // Without a controller no animation could hide the box, so it is switched off directly.
  if (animator && animator->controller()) {
    animator->SetTrigger("TriClose");  // its closing animation hides it
  } else {
    gameObject().SetActive(false);
  }
  if (engine::rooms().inRoom()) {
    if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->CancelRoom();
  }
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  isClose = true;
}

void MessageFindOpponent::ShowCount() {
  engine::GameObject* holder = numLoading.get();
  if (auto* label = holder ? holder->GetComponentInChildren<engine::Text>(true) : nullptr)
    label->text = std::to_string(countTime);
}
