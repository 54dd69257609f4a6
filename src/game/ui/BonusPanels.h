#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The bonus road's panels on the run screen: the full-screen transition that covers the switch
// to and from the road, the road's banner and the reward panel.
void BuildBonusPanels(engine::GameObject* canvas);

// Hides its object a while after each showing.
class HideAfterShown : public engine::Component {
 public:
  float seconds = 2.0f;
  void Awake() override;
  void OnEnable() override;
};
