#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Place of an object in the hierarchy: local position, rotation and scale under its parent, and
// the ordered list of children. World values are computed on demand from the parent chain; the
// world matrix is kept between calls and rebuilt only when a local value on the chain changed.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Transform* parent() const { return parent_; }
  // Keeps the world position when worldPositionStays, as a scene editor does on a drag.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  void ReserveChildren(size_t count) { children_.reserve(count); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Direct child by name; "a/b" walks down one name per level.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::mat4 localToWorldMatrix() const;
  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

 private:
  friend class Engine;
  void Detach();
  // The world matrix, rebuilt when this node's local values, its parent or the parent's own
  // world matrix changed since the last call.
  const glm::mat4& WorldMatrix() const;
  bool LocalsMatchCache() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // The local values are public fields, written in place by callers, so the cache keeps the
  // values it was built from and compares them bit for bit instead of relying on setters.
  struct WorldCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 local{1.0f};
    glm::mat4 world{1.0f};
    bool localKnown = false;
    std::uint64_t parentVersion = 0;
    std::uint64_t version = 0;  // unique over all transforms; 0 means nothing cached
  };
  mutable WorldCache cache_;
};

}  // namespace engine
