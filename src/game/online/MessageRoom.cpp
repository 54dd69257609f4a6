/*
 * Shows who is in the current room and passes the player's kick, start and close on to
 * NetworkMagnager. The manager calls Open on a lobby join and UpdateStatus on each change of
 * names; the panel keeps no player state and reads Modules::listNamePlayer afresh.
 */
#include "game/online/MessageRoom.h"

#include "engine/Rooms.h"
#include "game/core/Modules.h"
#include "game/online/ButtonStatus.h"
#include "game/online/NetworkMagnager.h"

namespace {

void SetLook(const engine::Weak<engine::GameObject>& button, bool enabled) {
  if (ButtonStatus* status = StatusOf(button)) enabled ? status->Enable() : status->Disable();
}

void Write(const engine::Weak<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) l->text = text;
}

}  // namespace

void MessageRoom::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("UpdateStatus", [this] { UpdateStatus(); });
  DefineOperation("ButtonKick", [this] { ButtonKick(); });
  DefineOperation("ButtonStart", [this] { ButtonStart(); });
  DefineOperation("ButtonClose", [this] { ButtonClose(); });
}

void MessageRoom::Open() {
  gameObject().SetActive(true);
  CallStart();
  // Names that arrived before the panel opened are shown now, as no further change may come.
  UpdateStatus();
}

void MessageRoom::CallStart() {
  ResetDefault();
}

void MessageRoom::ResetDefault() {
  Write(textTitleMessage, engine::rooms().roomName() + " (1/2)");
  Write(nameCompetitor, textCompetitor);
  SetLook(butKick, false);
  SetLook(butStart, false);
}

void MessageRoom::UpdateStatus() {
  const auto& names = Modules::listNamePlayer;
  if (names.size() < 2) {
    ResetDefault();
    return;
  }
  Write(textTitleMessage, engine::rooms().roomName() + " (2/2)");
  const bool host = engine::rooms().isMasterClient();
  // The host's name is first in the list and the guest's is appended, so each side shows the
  // other's entry.
  Write(nameCompetitor, host ? names[1] : names[0]);
  SetLook(butKick, host);
  SetLook(butStart, host);
}

void MessageRoom::ButtonKick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->KickPlayer();
}

void MessageRoom::ButtonStart() {
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->StartGame();
}

void MessageRoom::ButtonClose() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // This only asks to leave; the manager tears the room down when LeftRoom arrives.
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->CancelRoom();
  gameObject().SetActive(false);
}
