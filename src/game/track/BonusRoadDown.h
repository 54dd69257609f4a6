#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

// A trapdoor piece of the bonus road: when the hero lands on it, it dips, comes back up and,
// a moment later, falls away.
class BonusRoadDown : public engine::Component {
 public:
  static constexpr const char* kHeroLayer = "Hero";

  engine::Weak<engine::GameObject> parentTran;
  glm::vec2 timeFall{0.1f, 0.5f};
  float timeDownStart = 0.2f;
  float timeDownEnd = 0.4f;
  float timeDownTrap = 2.0f;
  float speedDownStart = 16.0f;
  float speedDownEnd = 8.0f;
  float speedDownTrap = 70.0f;
  int percentPlay = 100;
  bool statusRun = false;
  bool startRunStart = false;
  bool startRunEnd = false;
  bool startRunTrap = false;
  float runStart = 0.0f;
  float runEnd = 0.0f;
  float runTrap = 0.0f;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void StartTrap();
  bool GetStatusTrap() const { return startRunTrap; }

 private:
  void Move(float dy);
  bool ranSinceEnabled_ = false;
};
