#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

// The room panel of the lobby: the room's name and fill, the other player's name, and for
// the host the kick and start buttons.
class MessageRoom : public engine::Component {
 public:
  engine::Weak<engine::Text> textTitleMessage;
  engine::Weak<engine::Text> nameCompetitor;
  engine::Weak<engine::GameObject> butKick;   // carries ButtonStatus
  engine::Weak<engine::GameObject> butStart;  // carries ButtonStatus
  std::string textCompetitor = "COMPETITOR";  // set in the player's language by the builder

  void Awake() override;
  // Shows the panel in its waiting state.
  void Open();
  void CallStart();
  void UpdateStatus();
  void ButtonKick();
  void ButtonStart();
  void ButtonClose();

 private:
  void ResetDefault();
};
