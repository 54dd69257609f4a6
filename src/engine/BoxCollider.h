#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

  // The walk up the hierarchy as bounds() last did it, level by level from this object up.
  // The track slides under the hero, so mostly only the top of the chain moved: the levels
  // below it that are as they were give the walk's values as they were, bit for bit.
  struct ChainLevel {
    const Transform* transform = nullptr;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    glm::vec3 position{0.0f};  // the walk's values once this level is applied
    glm::vec3 scale{1.0f};
  };
  static constexpr int kChainLevels = 8;  // deeper levels are walked every time
  mutable std::array<ChainLevel, kChainLevels> chain_;
  mutable int chainKnown_ = 0;

  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;       // index in the world's collider list
  bool shown_ = false;  // in the world's list of colliders that may be live
};

}  // namespace engine
