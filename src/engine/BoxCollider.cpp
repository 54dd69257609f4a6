#include "engine/BoxCollider.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace engine {

BoxCollider::~BoxCollider() {
  if (world_) world_->Remove(this);
}

Bounds BoxCollider::bounds() const {
  // The parent chain by hand: cheaper than a matrix per level, and scale needs the walk anyway.
  const Transform& t = transform();
  glm::vec3 position = t.localPosition;
  glm::vec3 scale = glm::abs(t.localScale);
  for (const Transform* parent = t.parent(); parent; parent = parent->parent()) {
    position = parent->localPosition + parent->localRotation * (parent->localScale * position);
    scale *= glm::abs(parent->localScale);
  }
  return Bounds::FromCenterSize(position + center * scale, glm::abs(size) * scale);
}

Rigidbody* BoxCollider::attachedRigidbody() const {
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  return body && body->enabled() ? body : nullptr;
}

void BoxCollider::ReadFields(const FieldReader& fields) {
  center = fields.Vec3("center", center);
  size = fields.Vec3("size", size);
  isTrigger = fields.Bool("isTrigger", isTrigger);
}

// Joins the world once its object is first active: until then it cannot touch anything.
void BoxCollider::Awake() {
  if (world_) return;
  world_ = &physics();
  world_->Add(this);
}

void BoxCollider::OnEnable() {
  if (world_) world_->Show(this);
}

void BoxCollider::OnDisable() {
  if (world_) world_->Hide(this);
}

void BoxCollider::OnDestroy() {
  if (world_) world_->EndContactsOf(this);
}

}  // namespace engine
