#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Modules.h"

class HeroController;

// The main screen: turns touches and keys into hero commands and starts a run from the menu.
// Touch distances are in units of a 480 x 800 reference screen.
class PageMainGame : public engine::Component, public SwipeThresholdTarget {
 public:
  float minSwipeDistX = 50.0f;
  float minSwipeDistY = 50.0f;
  float originSwipeDistX = 50.0f;
  float originSwipeDistY = 50.0f;
  glm::vec2 startPos{0.0f};
  glm::vec2 oldTap{-1000.0f, -1000.0f};
  bool firstSwipe = false;
  std::string oldSwipe;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Update() override;

  void InputButtonDown(glm::vec2 position);
  void InputButtonStay(glm::vec2 position);
  void InputButtonUp();
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  void ApplySensitivityOffset(int offset) override;

 private:
  HeroController* Hero() const;
  void Swipe(const char* direction);
  void UseSkis();
};
