#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"

// Runs the loading screen: builds the segment pool behind a progress bar whose colour blends
// from start to end, then switches to the game scene.
class LoadController : public engine::Component {
 public:
  static constexpr float kRunDelay = 1.0f;
  static constexpr float kCheckEvery = 0.02f;
  static constexpr float kCloseDelay = 1.2f;

  std::string nameSceneLoad = "MainGame";
  engine::Weak<engine::GameObject> poolTerrains;
  engine::Weak<engine::GameObject> poolOthers;
  engine::Weak<engine::Image> imgProgress;
  glm::vec4 colorStart{1.0f, 0.3f, 0.2f, 1.0f};
  glm::vec4 colorEnd{0.3f, 0.9f, 0.3f, 1.0f};
  engine::Weak<engine::GameObject> effectPanel;

  void Awake() override;
  void Start() override { CallStart(); }

  void CallStart();
  void CallRun();
  void CheckProgress();
  void NextScene();
};
