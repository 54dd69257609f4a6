#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

// The bonus road's panels on the run screen: the full-screen transition that covers the switch
// to and from the road, the road's banner and the reward panel.
void BuildBonusPanels(engine::GameObject* canvas);

// The bonus road's banner: written in the interface language each time it shows.
class BonusBanner : public engine::Component {
 public:
  engine::Weak<engine::Text> textBonus;
  engine::Weak<engine::Text> textRoad;
  void OnEnable() override;
};

// Hides its object a while after each showing.
class HideAfterShown : public engine::Component {
 public:
  float seconds = 2.0f;
  HideAfterShown();
  void OnEnable() override;
};
