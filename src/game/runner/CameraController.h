#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

// The run camera: follows its target (the hero) at an offset, smoothing position and angles
// over timeFollow seconds; fixed shots hold it somewhere else for a while.
class CameraController : public engine::Component {
 public:
  engine::Weak<engine::GameObject> objectFollow;
  glm::vec3 originPoint{0.0f, 9.0f, -14.0f};  // menu pose and run offset
  glm::vec3 originAngle{14.0f, 0.0f, 0.0f};
  glm::vec3 deltaPoint{0.0f};
  glm::vec3 originDeltaPoint{0.0f};
  glm::vec3 deltaAngle{0.0f};
  float timeFollow = 0.1f;
  float originTimeFollow = 0.1f;
  bool allowFollow = true;
  bool mesStartFollow = false;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void LateUpdate() override;

  void CallStart();  // back to the menu pose
  void StartRunFollow(engine::GameObject* hero);
  void ResetPointAngle();
  void ResetTimeFollow() { timeFollow = originTimeFollow; }
  void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
  void UpdateDeltaPoint(const glm::vec3& addMore) { deltaPoint += addMore; }
  void SetObjectFollow(engine::GameObject* newObject) { objectFollow = newObject; }
  void SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle, float timeStay,
                     float newTimeFollow);

  static CameraController* Find();

 private:
  glm::vec3 velocityPoint_{0.0f};
  glm::vec3 velocityRotate_{0.0f};
  glm::vec3 angles_{0.0f};
};
