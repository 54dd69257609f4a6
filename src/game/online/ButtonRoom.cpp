/*
 * Passes a tap on a room row to the lobby, which does the joining.
 */
#include "game/online/ButtonRoom.h"

#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "game/online/MessageNetwork.h"

void ButtonRoom::ReadFields(const engine::FieldReader& fields) {
  nameRoom = fields.String("nameRoom", nameRoom);
}

void ButtonRoom::Awake() {
  DefineOperation("ClickButton", [this] { ClickButton(); });
}

void ButtonRoom::ClickButton() {
  engine::GameObject* box = networkManagerBox.get();
  // The box may be gone or carry no lobby; both end in the logged error.
  auto* lobby = box ? box->GetComponent<MessageNetwork>() : nullptr;
  if (!lobby) {
    engine::Log::Error("room row ", nameRoom, ": no lobby to join through");
    return;
  }
  lobby->ButtonJoinSelect(nameRoom);
}
