/*
 * Moves the run camera: it waits for the menu animation to end, then eases position and angles
 * after a target object. CheckDoneAnimation polls until the animation is over and a hero exists,
 * while StartRunFollow skips that wait; both lead to StartFollowing, which sets the offsets and
 * raises mesStartFollow. LateUpdate then moves the camera using objectFollow, the offsets and
 * timeFollow, and leaves it still while allowFollow is false. The hero steers it through the
 * callbacks that ConnectHero installs.
 */
#include "game/runner/CameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"

namespace {

// The camera that woke last, as Find returns it. The reference is weak and does not keep the
// camera alive, so users of Find test for null.
engine::Weak<engine::Component> current;
constexpr float kPollAnimation = 0.1f;

// A critically damped spring towards target that arrives in about smoothTime seconds.
float SmoothDamp(float from, float to, float& velocity, float smoothTime, float dt) {
  // Keeps the division below defined when the follow time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it: a smoothTime of 0.2 and a dt of 0.01 give omega 10, x
  // 0.1 and a decay of about 0.905.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = from - to;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = to + (change + temp) * decay;
  // Never overshoot the target.
  if ((to - from > 0.0f) == (result > to)) {
    // The speed is cleared along with the position, or what is left of it would carry the value
    // past the target in the next step.
    result = to;
    velocity = 0.0f;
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

glm::vec3 ToEuler(const glm::quat& rotation) {
  return glm::degrees(glm::eulerAngles(rotation));
}

}  // namespace

CameraController* CameraController::Find() {
  return dynamic_cast<CameraController*>(current.get());
}

void CameraController::ReadFields(const engine::FieldReader& fields) {
  originPoint = fields.Vec3("originPoint", originPoint);
  originAngle = fields.Vec3("originAngle", originAngle);
  timeFollow = fields.Float("timeFollow", timeFollow);
  heightBasic = fields.Float("heightBasic", heightBasic);
  heightUnder = fields.Float("heightUnder", heightUnder);
  heightMaxAllow = fields.Float("heightMaxAllow", heightMaxAllow);
  // FollowOffset divides by numConver, so a value of 0 or less must not get in; the earlier one
  // stays.
  const float conver = fields.Float("numConver", numConver);
  if (conver > 0.0f) {
    numConver = conver;
  } else {
    fields.Warn("numConver", "must be above 0; keeping " + std::to_string(numConver));
  }
}

void CameraController::Awake() {
  current = this;
  allowFollow = true;
  // CallStart goes back to this value, since the hero's callbacks and SetPointAngle overwrite
  // timeFollow during a run.
  originTimeFollow = timeFollow;
  DefineOperation("StartAllowFollow", [this] { StartAllowFollow(); });
  DefineOperation("CheckDoneAnimation", [this] { CheckDoneAnimation(); });
  ResetPointAngle();
}

void CameraController::OnEnable() {
  // Drops a poll that is still pending, so that enabling the camera again does not leave two
  // running.
  CancelInvoke();
  Invoke("CheckDoneAnimation", kPollAnimation);
}

void CameraController::OnDisable() {
  CancelInvoke();
}

void CameraController::ResetPointAngle() {
  transform().localPosition = originPoint;
  transform().localRotation = FromEuler(originAngle);
  // Read back from the world rotation, because LateUpdate eases world angles; under a rotated
  // parent originAngle alone would be the wrong starting point.
  angles_ = ToEuler(transform().rotation());
}

void CameraController::CallStart() {
  CancelInvoke();
  // The menu pose holds until the run camera starts again; following on with no offset
  // would put the camera inside the hero.
  mesStartFollow = false;
  deltaPoint = deltaAngle = glm::vec3(0.0f);
  allowFollow = true;
  ResetPointAngle();
  timeFollow = originTimeFollow;
  // Speed left from the last run would otherwise push the camera off at the start of the next
  // follow.
  velocityPoint = velocityRotate = glm::vec3(0.0f);
  Invoke("CheckDoneAnimation", kPollAnimation);
}

void CameraController::CheckDoneAnimation() {
  const auto* animator = gameObject().GetComponent<engine::Animator>();
  // An animator with nothing to play, or switched off, is not moving the camera.
  const bool animating = animator && animator->controller() && animator->isActiveAndEnabled() &&
                         !animator->IsInState("CameraMenuRun");
  engine::GameObject* hero = Modules::mainCharacter.get();
  // Both conditions are polled together: even with the animation over, the camera waits until
  // there is a hero to follow.
  if (animating || !hero) {
    Invoke("CheckDoneAnimation", kPollAnimation);
    return;
  }
  StartFollowing(hero);
}

void CameraController::StartRunFollow(engine::GameObject* hero) {
  if (!hero) hero = Modules::mainCharacter.get();
  if (!hero) {
    engine::Log::Warning("CameraController: no hero to follow yet");
    return;
  }
  // A poll still pending would otherwise call StartFollowing a second time and undo any target or
  // pitch set since.
  CancelInvoke("CheckDoneAnimation");
  StartFollowing(hero);
}

void CameraController::StartFollowing(engine::GameObject* target) {
  objectFollow = target;
  // Switched off so that it cannot go on writing the transform that LateUpdate now moves.
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->setEnabled(false);
  deltaPoint = originDeltaPoint = originPoint;
  deltaAngle = originAngle;
  // Taken from the present pose, so that the first step eases on from where the animation left the
  // camera.
  angles_ = ToEuler(transform().rotation());
  mesStartFollow = true;
}

// Puts the camera at a fixed local pose and stops the following until StartAllowFollow is invoked
// after timeStay. newTimeFollow remains in force after that, until something else sets timeFollow.
void CameraController::SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle,
                                     float timeStay, float newTimeFollow) {
  timeFollow = newTimeFollow;
  allowFollow = false;
  transform().localPosition = newPoint;
  transform().localRotation = FromEuler(newAngle);
  angles_ = ToEuler(transform().rotation());
  Invoke("StartAllowFollow", timeStay);
}

// Calls add up but stop at 0: from a pitch of 20, lowering by 15 twice gives 5 and then 0. Only
// the wanted angle changes here; LateUpdate eases the camera towards it.
void CameraController::LowerPitch(float degrees) {
  deltaAngle.x = std::max(0.0f, deltaAngle.x - degrees);
}

void CameraController::ResetPitch() {
  // The menu camera has no run pitch to return to.
  if (mesStartFollow) deltaAngle.x = originAngle.x;
}

glm::vec3 CameraController::FollowOffset(const glm::vec3& target) const {
  glm::vec3 offset = deltaPoint;
  // Tunnels and roofs: the camera comes down with the hero instead of hitting the ceiling.
  const HeroController* hero = nullptr;
  if (engine::GameObject* main = Modules::mainCharacter.get())
    hero = main->GetComponent<HeroController>();
  // Any one of these states keeps the full offset; the camera comes down only when none of them
  // holds.
  const bool lowCeiling = !Modules::allowUseHoverbike && !Modules::useRocket &&
                          !Modules::useJumper && !Modules::useCable &&
                          Modules::statusGame != StatusGame::flyScene &&
                          !(hero && hero->hideMeshBonus);
  if (!lowCeiling) return offset;
  const float ground = target.y < heightBasic ? heightUnder : heightBasic;
  // With ground at 0 and numConver 2, a hero at height 3 lowers the offset by 1.5, so the camera
  // rises only half as far as the hero. From heightMaxAllow above the ground upwards the full
  // offset applies again.
  if (target.y < ground + heightMaxAllow) offset.y -= (target.y - ground) / numConver;
  return offset;
}

void CameraController::LateUpdate() {
  engine::GameObject* target = objectFollow.get();
  if (!mesStartFollow || !target || !allowFollow) return;
  const float dt = engine::time().deltaTime();
  // No time has passed, so position and speed are kept as they are.
  if (dt <= 0.0f) return;
  const engine::Transform& t = target->transform();
  const glm::vec3 at = t.position();
  transform().setPosition(
      SmoothDamp(transform().position(), at + FollowOffset(at), velocityPoint, timeFollow, dt));
  // Eased as Euler degrees kept in angles_, and not read back from the transform each frame, so
  // the values carry on from the last step.
  angles_ = SmoothDamp(angles_, ToEuler(t.rotation()) + deltaAngle, velocityRotate, timeFollow, dt);
  transform().setRotation(FromEuler(angles_));
}

void CameraController::ConnectHero(HeroController& hero) {
  // The callbacks look the camera up at each call instead of capturing it, so they reach whichever
  // camera is current and do nothing when there is none.
  hero.onResetCameraFollow = [] {
    if (CameraController* camera = Find()) camera->ResetTimeFollow();
  };
  hero.onCameraFollow = [](float time) {
    if (CameraController* camera = Find()) camera->timeFollow = time;
  };
  engine::Weak<engine::GameObject> self(&hero.gameObject());
  hero.onCameraTarget = [self](engine::GameObject* target, float time) {
    CameraController* camera = Find();
    if (!camera) return;
    // A null target hands the camera back to this hero, and a negative time leaves timeFollow
    // unchanged.
    camera->SetObjectFollow(target ? target : self.get());
    if (time >= 0.0f) camera->timeFollow = time;
  };
}
