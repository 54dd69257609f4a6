#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Animator.h"
#include "engine/Component.h"

// Pokes an animator with a trigger at random intervals (idle fidgets on the main screen), but
// only while it and the main screen are shown.
class CallAniRandom : public engine::Component {
 public:
  engine::Weak<engine::Animator> myAnimator;
  std::string nameTrigger = "TriPlay";
  glm::vec2 timeRandom{1.0f, 5.0f};

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void PlayAnimation();

 private:
  void Schedule();
};

// A panel that plays its opening and removes itself after timeRun seconds.
class RunEffectPanel : public engine::Component {
 public:
  bool startOpen = true;
  float timeRun = 1.1f;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void CallClose();
};
