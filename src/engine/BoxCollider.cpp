#include "engine/BoxCollider.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace engine {

BoxCollider::~BoxCollider() {
  if (world_) world_->Remove(this);
}

namespace {

bool SameBits(const void* a, const void* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

}  // namespace

Bounds BoxCollider::bounds() const {
  // The parent chain by hand: cheaper than a matrix per level, and scale needs the walk anyway.
  glm::vec3 position{0.0f};
  glm::vec3 scale{1.0f};
  bool asBefore = true;  // every level so far as the last walk found it
  int level = 0;
  for (const Transform* t = &transform(); t; t = t->parent(), ++level) {
    ChainLevel* cached = level < kChainLevels ? &chain_[static_cast<size_t>(level)] : nullptr;
    // This object's own turn does not move its box.
    asBefore = asBefore && cached && level < chainKnown_ && cached->transform == t &&
               SameBits(&cached->localPosition, &t->localPosition, sizeof t->localPosition) &&
               SameBits(&cached->localScale, &t->localScale, sizeof t->localScale) &&
               (level == 0 ||
                SameBits(&cached->localRotation, &t->localRotation, sizeof t->localRotation));
    if (asBefore) {
      position = cached->position;
      scale = cached->scale;
      continue;
    }
    if (level == 0) {
      position = t->localPosition;
      scale = glm::abs(t->localScale);
    } else {
      position = t->localPosition + t->localRotation * (t->localScale * position);
      scale *= glm::abs(t->localScale);
    }
    if (cached) {
      *cached = {t, t->localPosition, t->localRotation, t->localScale, position, scale};
    }
  }
  chainKnown_ = std::min(level, kChainLevels);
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
