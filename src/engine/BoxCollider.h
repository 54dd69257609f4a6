#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Physics.h"

namespace engine {

// A solid or trigger box on its GameObject's layer. center and size are local: in the world
// the box sits at the object's world position plus center, both scaled by the object's world
// scale (the product of the local scales up the hierarchy). Rotation is ignored: the world is
// axis-aligned, so a turned object keeps an unturned box.
class BoxCollider final : public Component {
 public:
  ~BoxCollider() override;

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool isTrigger = false;

  // The box in world space, from the transforms as they are now.
  Bounds bounds() const;
  // The enabled Rigidbody on this object, if any.
  Rigidbody* attachedRigidbody() const;

  void ReadFields(const FieldReader& fields) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;       // index in the world's collider list
  bool shown_ = false;  // in the world's list of colliders that may be live
};

}  // namespace engine
