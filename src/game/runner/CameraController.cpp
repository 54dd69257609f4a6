#include "game/runner/CameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Transform.h"

namespace {

engine::Weak<engine::Component> current;

// A critically damped spring towards target that arrives in about smoothTime seconds.
float SmoothDamp(float from, float to, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = from - to;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = to + (change + temp) * decay;
  // Never overshoot the target.
  if ((to - from > 0.0f) == (result > to)) {
    result = to;
    velocity = dt > 0.0f ? (result - to) / dt : 0.0f;
  }
  return result;
}

glm::vec3 SmoothDamp(const glm::vec3& from, const glm::vec3& to, glm::vec3& velocity,
                     float smoothTime, float dt) {
  return {SmoothDamp(from.x, to.x, velocity.x, smoothTime, dt),
          SmoothDamp(from.y, to.y, velocity.y, smoothTime, dt),
          SmoothDamp(from.z, to.z, velocity.z, smoothTime, dt)};
}

glm::quat FromEuler(const glm::vec3& degrees) {
  return glm::quat(glm::radians(degrees));
}

}  // namespace

CameraController* CameraController::Find() {
  return dynamic_cast<CameraController*>(current.get());
}

void CameraController::ReadFields(const engine::FieldReader& fields) {
  originPoint = fields.Vec3("originPoint", originPoint);
  originAngle = fields.Vec3("originAngle", originAngle);
  timeFollow = fields.Float("timeFollow", timeFollow);
}

void CameraController::Awake() {
  current = this;
  originTimeFollow = timeFollow;
  allowFollow = true;
  DefineOperation("StartAllowFollow", [this] { allowFollow = true; });
  ResetPointAngle();
}

void CameraController::ResetPointAngle() {
  angles_ = originAngle;
  transform().setPosition(originPoint);
  transform().setRotation(FromEuler(originAngle));
}

void CameraController::CallStart() {
  CancelInvoke();
  mesStartFollow = false;
  deltaPoint = deltaAngle = glm::vec3(0.0f);
  allowFollow = true;
  ResetPointAngle();
  timeFollow = originTimeFollow;
  velocityPoint_ = velocityRotate_ = glm::vec3(0.0f);
}

void CameraController::StartRunFollow(engine::GameObject* hero) {
  objectFollow = hero;
  // The menu pose is the run pose, so the offset is the pose seen from the hero.
  const glm::vec3 at = hero ? hero->transform().position() : glm::vec3(0.0f);
  deltaPoint = originDeltaPoint = originPoint - at;
  deltaAngle = originAngle;
  mesStartFollow = true;
}

void CameraController::SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle,
                                     float timeStay, float newTimeFollow) {
  timeFollow = newTimeFollow;
  allowFollow = false;
  angles_ = newAngle;
  transform().setPosition(newPoint);
  transform().setRotation(FromEuler(newAngle));
  Invoke("StartAllowFollow", timeStay);
}

void CameraController::LateUpdate() {
  engine::GameObject* target = objectFollow.get();
  if (!mesStartFollow || !target || !allowFollow) return;
  const float dt = engine::time().deltaTime();
  if (dt <= 0.0f) return;
  const engine::Transform& t = target->transform();
  transform().setPosition(SmoothDamp(transform().position(), t.position() + deltaPoint,
                                     velocityPoint_, timeFollow, dt));
  const glm::vec3 targetAngles = glm::degrees(glm::eulerAngles(t.rotation())) + deltaAngle;
  angles_ = SmoothDamp(angles_, targetAngles, velocityRotate_, timeFollow, dt);
  transform().setRotation(FromEuler(angles_));
}
