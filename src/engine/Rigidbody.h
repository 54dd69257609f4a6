#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class PhysicsWorld;

// Makes the colliders on its GameObject take part in physics. A dynamic body falls and is
// pushed out of what it runs into; a kinematic body is moved by code only, never by gravity or
// pushes, and its velocity is not applied. Sleep matters to dynamic bodies only.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  bool isKinematic = false;
  bool useGravity = true;
  // A ledge no higher than this above the body's bottom is climbed, as a foot takes a stair,
  // instead of pushing the body back; 0 climbs nothing.
  float stepOffset = 0.0f;

  const glm::vec3& velocity() const { return velocity_; }
  // Either wakes the body when the velocity changes.
  void setVelocity(const glm::vec3& value);
  void AddVelocity(const glm::vec3& change);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const { return sleeping_; }

  void ReadFields(const FieldReader& fields) override;
  void Awake() override;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  glm::vec3 velocity_{0.0f};
  glm::vec3 sleptAt_{0.0f};  // where it fell asleep: being moved from there wakes it
  float restTime_ = 0.0f;
  bool sleeping_ = false;
  bool sleptAtKnown_ = false;
};

}  // namespace engine
