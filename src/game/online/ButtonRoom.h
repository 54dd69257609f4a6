#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

// One row of the lobby's room list: a tap asks the lobby to join that room.
class ButtonRoom : public engine::Component {
 public:
  std::string nameRoom = "Room1";
  engine::Weak<engine::GameObject> networkManagerBox;  // carries the lobby

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void ClickButton();
};
