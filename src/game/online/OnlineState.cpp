/*
 * Describes the state of online play as JSON, gathered from the room client, the shared Modules
 * values and the manager's panels, and tells whether online play is going on at all. It only
 * reads, so asking does not change a room or a panel. A manager or panel that does not exist is
 * reported as false, null or zero, so the keys stay the same in every state.
 */
#include "game/online/OnlineState.h"

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/Rooms.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/online/NetworkMagnager.h"

namespace {

// Looks at the whole hierarchy, so a panel under a hidden parent counts as not shown.
bool Shown(const engine::Weak<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

// Whether a face shows a player's own picture rather than the default icon.
bool OwnPicture(const engine::Weak<engine::Image>& face) {
  const engine::Image* image = face.get();
  return image && image->sprite && image->sprite != Modules::iconAvatarNull;
}

// The tests run in order: a box switched off is "closed" whatever its children are, and the number
// wins over the spinner if both are on. "closed" looks at the box's own switch only, so a box
// hidden by its parent is reported as "open".
nlohmann::json FindBoxState(const NetworkMagnager& manager) {
  const engine::GameObject* box = manager.messageFindBox.get();
  const auto* find = box ? box->GetComponent<MessageFindOpponent>() : nullptr;
  if (!find) return nullptr;
  // "searching" with the spinner, "counting" with the number, "closed" when hidden.
  const char* state = !box->activeSelf()         ? "closed"
                      : Shown(find->numLoading)  ? "counting"
                      : Shown(find->iconLoading) ? "searching"
                                                 : "open";
  // The text on the number's label, reported beside countTime so the two can be compared; null
  // when there is no label.
  nlohmann::json shownCount = nullptr;
  if (const engine::GameObject* number = find->numLoading.get()) {
    if (const auto* label = number->GetComponentInChildren<engine::Text>(true))
      shownCount = label->text;
  }
  return {{"state", state},
          {"countTime", find->countTime},
          {"shownCount", shownCount},
          {"randomRoom", find->randomRoom},
          {"isClose", find->isClose},
          {"myPicture", OwnPicture(find->myAvatar)},
          {"enemyPicture", OwnPicture(find->enemyAvatar)}};
}

}  // namespace

nlohmann::json DescribeOnline() {
  const engine::RoomClient& rooms = engine::rooms();
  nlohmann::json online = {{"connected", rooms.connected()},
                           {"inRoom", rooms.inRoom()},
                           {"master", rooms.isMasterClient()},
                           {"roomName", rooms.roomName()},
                           {"playerCount", rooms.playerCount()},
                           {"pingMs", rooms.pingMs()},
                           {"listNamePlayer", Modules::listNamePlayer},
                           {"startViewOnline", Modules::startViewOnline},
                           {"failNow", Modules::failNow}};
  const NetworkMagnager* manager = NetworkMagnager::Find();
  online["inLobby"] = manager && manager->inLobby;
  online["findBox"] = manager ? FindBoxState(*manager) : nlohmann::json();
  online["lobbyShown"] = manager && Shown(manager->networkBox);
  online["roomPanelShown"] = manager && Shown(manager->roomBox);
  online["roomsListed"] = manager ? manager->roomList().size() : 0;
  const ButtonStatus* pause = manager ? StatusOf(manager->buttonPause) : nullptr;
  // Null means no status was found on the pause button, as distinct from false for a disabled
  // look.
  online["pauseEnabled"] = pause ? nlohmann::json(pause->enabledLook()) : nlohmann::json();
  return online;
}

// True from the moment one of the three panels is shown, so the time before the connection stands
// is covered, and also while a race flag is set after the connection is lost.
bool OnlineNeedsWallClock() {
  if (engine::rooms().connected() || Modules::startViewOnline) return true;
  const NetworkMagnager* manager = NetworkMagnager::Find();
  return manager &&
         (Shown(manager->messageFindBox) || Shown(manager->networkBox) || Shown(manager->roomBox));
}
