#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Text.h"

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

// A number label that counts up to a score in ten physics steps, flashing as it grows.
class EffectUpScore : public engine::Component {
 public:
  int timeEffect = 10;
  int timeHalfEffect = 5;
  glm::vec4 colorEffect{1.0f, 0.92f, 0.016f, 1.0f};
  float addSizeFont = 5.0f;

  void Awake() override;
  void FixedUpdate() override;
  void StartEffect(float score);

 private:
  glm::vec4 startColor_{1.0f};
  float startSize_ = 32.0f;
  float score_ = 0.0f;
  float shown_ = 0.0f;
  int step_ = -1;  // -1: idle
};

// Counts the label up to the score with its EffectUpScore, or writes the score at once.
void CountUpScore(engine::Text* label, float score);

// Hides its object while its image has no picture.
class AutoDisableMe : public engine::Component {
 public:
  engine::Weak<engine::Image> imageCheck;
  void ReadFields(const engine::FieldReader& fields) override;
  void FixedUpdate() override;
};

// Shows the track's segment pool while its own object is shown.
class CheckActiveMain : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// Operations for a message box's own open and close animations.
class DeactiveMessageBox : public engine::Component {
 public:
  void Awake() override;
};

// "DisableObjects" for an animation: hides the object that carries it.
class DisableMe : public engine::Component {
 public:
  void Awake() override;
};

// Plays the bonus-text sound each time its object is shown.
class PlayAudioOnEnable : public engine::Component {
 public:
  void OnEnable() override;
};

// The guide's arrows: the interface draws pictures unturned, so the arrow takes the drawn
// picture for the way its object is turned (about z; unturned points left) and nudges that
// way and back, as a finger would swipe.
class GuideArrow : public engine::Component {
 public:
  float nudge = 14.0f;  // reference pixels
  float period = 0.8f;  // seconds a nudge takes
  void Awake() override;
  void LateUpdate() override;

 private:
  glm::vec2 rest_{0.0f};
};

// The next-rival panel's bar: how much of the way to the rival's score the run has come.
class RivalProgress : public engine::Component {
 public:
  void LateUpdate() override;
};

// Lays its object's contents out in the interface language's reading direction (a picture
// beside a number, a box's corner buttons) each time the object is shown.
class MirrorInRightToLeft : public engine::Component {
 public:
  void OnEnable() override;
};
