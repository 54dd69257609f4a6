/*
 * Keeps the object hierarchy and converts between local and world space. The local position,
 * rotation and scale are plain fields anyone may write, so nothing announces a change; WorldMatrix
 * compares them with the copies in its cache and rebuilds only when they or the parent's matrix
 * changed. Sibling lists live in the parent, or in the engine for roots, and each parent change
 * must update both parent_ and the list.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

// Every rebuild takes a fresh number, so a child can tell its parent's matrix changed even
// after it moved under another parent.
std::uint64_t nextWorldVersion = 0;

// Comparing bits lets a NaN match itself, so it does not force a rebuild on every call; 0 and -0
// differ, which costs just one extra rebuild.
bool SameBits(const void* a, const void* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

}  // namespace

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : Engine::Get().rootTransforms();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& siblings = parent_ ? parent_->children_ : Engine::Get().rootTransformsMutable();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  // The index counts places after the removal: moving A to 2 in [A, B, C] leaves [B, C] and gives
  // [B, C, A]. Values out of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// Each step searches direct children only and takes the first match without backtracking: "a/b"
// fails if the first "a" has no "b", even if a second one does. An empty path gives null, not this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (node && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : node->children_) {
      if (child->owner_.name() == name) {
        next = child;
        break;
      }
    }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(node == this ? nullptr : node);
}

// A transform counts as its own child here, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::Detach() {
  auto& siblings = parent_ ? parent_->children_ : Engine::Get().rootTransformsMutable();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  // Version 0 marks the matrix as unbuilt, so the next WorldMatrix rebuilds it under whatever
  // parent is then set.
  cache_.version = 0;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: an object cannot move under its own descendant.
  if (newParent && newParent->IsChildOf(*this)) return;
  // The world pose is computed through parent_, so it must be read before Detach clears it. Scale
  // is not compensated, so the object's world size may change under a scaled parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  Detach();
  parent_ = newParent;
  (newParent ? newParent->children_ : Engine::Get().rootTransformsMutable()).push_back(this);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  owner_.RefreshActiveInHierarchy();
}

bool Transform::LocalsMatchCache() const {
  return SameBits(&localPosition, &cache_.position, sizeof localPosition) &&
         SameBits(&localRotation, &cache_.rotation, sizeof localRotation) &&
         SameBits(&localScale, &cache_.scale, sizeof localScale);
}

const glm::mat4& Transform::WorldMatrix() const {
  // The parent is brought up to date before its version is read. If it goes from version 7 to 9
  // here while this cache still holds 7, this matrix is rebuilt too and takes 10, which its own
  // children notice in turn.
  const glm::mat4* parentWorld = parent_ ? &parent_->WorldMatrix() : nullptr;
  const std::uint64_t parentVersion = parent_ ? parent_->cache_.version : 0;
  const bool localsMatch = cache_.localKnown && LocalsMatchCache();
  if (cache_.version != 0 && cache_.parentVersion == parentVersion && localsMatch) {
    return cache_.world;
  }
  // Most rebuilds come from a moving ancestor (the track slides under the hero): the local
  // matrix stays as it was.
  if (!localsMatch) {
    cache_.local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                   glm::scale(glm::mat4(1.0f), localScale);
    cache_.position = localPosition;
    cache_.rotation = localRotation;
    cache_.scale = localScale;
    cache_.localKnown = true;
  }
  cache_.world = parentWorld ? *parentWorld * cache_.local : cache_.local;
  cache_.parentVersion = parentVersion;
  cache_.version = ++nextWorldVersion;
  return cache_.world;
}

glm::mat4 Transform::localToWorldMatrix() const {
  return WorldMatrix();
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const glm::vec3& world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
  // Undoes the parent's rotation, so that rotation() multiplies it back in and returns world.
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
