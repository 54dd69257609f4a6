/*
 * Ties a body to the physics world, from Awake until destruction, and keeps its velocity and sleep
 * state in step.
 */
#include "engine/Rigidbody.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Transform.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(this);
}

void Rigidbody::setVelocity(const glm::vec3& value) {
  // Setting the same velocity again must not restart the rest time, or a body given it every frame
  // would never fall asleep.
  if (value == velocity_) return;
  velocity_ = value;
  WakeUp();
}

void Rigidbody::AddVelocity(const glm::vec3& change) {
  setVelocity(velocity_ + change);
}

void Rigidbody::Sleep() {
  sleeping_ = true;
  velocity_ = glm::vec3(0.0f);
  restTime_ = 0.0f;
  sleptAtKnown_ = world_ != nullptr;  // registered means attached, so the transform is there
  if (sleptAtKnown_) sleptAt_ = transform().position();
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  restTime_ = 0.0f;
}

void Rigidbody::ReadFields(const FieldReader& fields) {
  isKinematic = fields.Bool("isKinematic", isKinematic);
  useGravity = fields.Bool("useGravity", useGravity);
  // A negative step counts as 0.
  stepOffset = std::max(0.0f, fields.Float("stepOffset", stepOffset));
}

void Rigidbody::Awake() {
  // A second Awake must not register the body twice.
  if (world_) return;
  world_ = &physics();
  world_->Add(this);
}

}  // namespace engine
