#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

// A barrier of a segment: decides at each restore whether it shows, may drive towards the hero
// and sounds its horn once when it gets close.
class BarrierController : public engine::Component {
 public:
  static constexpr float kHornReachUp = 7.0f;
  static constexpr float kHornReachSide = 5.0f;

  float lengthBarrier = 0.0f;
  int percentShow = 100;
  float speedMove = 0.0f;
  engine::Weak<engine::GameObject> objectOther;
  float farMoreHide = 0.0f;
  engine::Weak<engine::GameObject> listLights;
  std::shared_ptr<const engine::AudioClip> audioHorn;
  int percentPlay = 100;
  float distancePlay = 70.0f;
  bool statusPlay = false;
  bool startNow = false;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;

  void CallStart();
  void ResetBarrier() { startNow = false; }

 private:
  void Hide() { gameObject().SetActive(false); }
  void SetLights(bool on);
};
