#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

class HeroController;

// The run camera: follows its target (the hero) at an offset, smoothing position and angles
// over timeFollow seconds; fixed shots hold it somewhere else for a while. Inside tunnels and
// under roofs it drops closer to the ground. The menu pose and fixed shots are local to the
// camera's holder (world when it has none).
class CameraController : public engine::Component {
 public:
  float timeFollow = 0.25f;
  float originTimeFollow = 0.25f;
  glm::vec3 originDeltaPoint{0.0f};
  glm::vec3 originPoint{0.0f, 9.0f, -14.0f};  // menu pose, then the run offset
  glm::vec3 originAngle{14.0f, 0.0f, 0.0f};
  glm::vec3 deltaPoint{0.0f};
  glm::vec3 deltaAngle{0.0f};
  bool mesStartFollow = false;
  glm::vec3 velocityPoint{0.0f};
  glm::vec3 velocityRotate{0.0f};
  engine::Weak<engine::GameObject> objectFollow;
  float heightBasic = -1.0f;
  float heightUnder = -20.7f;
  float numConver = 2.5f;
  float heightMaxAllow = 15.0f;
  bool allowFollow = true;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void CallStart();  // back to the menu pose; the run camera starts again after its animation
  // Waits for the camera's animator to reach "CameraMenuRun", then follows the main character.
  // A camera without a running animator (none, no controller, or switched off) starts
  // following at once.
  void CheckDoneAnimation();
  // Starts the run camera on that hero (the main character when null) now, without waiting
  // for the menu-to-run animation.
  void StartRunFollow(engine::GameObject* hero);
  void ResetPointAngle();
  void ResetTimeFollow() { timeFollow = originTimeFollow; }
  void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
  void UpdateDeltaPoint(const glm::vec3& addMore) { deltaPoint += addMore; }
  void SetObjectFollow(engine::GameObject* newObject) { objectFollow = newObject; }
  // A fixed shot: holds the camera there for timeStay seconds, then follows again.
  void SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle, float timeStay,
                     float newTimeFollow);
  void StartAllowFollow() { allowFollow = true; }
  // Climbs look ahead more levelly (not past level); the run's own pitch comes back after.
  void LowerPitch(float degrees);
  void ResetPitch();

  // The hero's follow times and gate shots reach whichever camera is current.
  static void ConnectHero(HeroController& hero);

  static CameraController* Find();

 private:
  void StartFollowing(engine::GameObject* target);
  glm::vec3 FollowOffset(const glm::vec3& target) const;

  glm::vec3 angles_{0.0f};  // current Euler angles, smoothed without wrapping
};
