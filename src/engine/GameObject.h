#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

struct Template;

// A node of the scene: name, active flag, layer, transform and components.
// Created and destroyed through the Engine, which owns every object.
class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* typed = CastTo<T>(c.get()); typed && !c->destroyRequested()) return typed;
    }
    return nullptr;
  }
  // Same result as dynamic_cast<T*>, remembered per most-derived type, since the runtime cast
  // walks the class tree and compares type names on every call.
  template <class T>
  static T* CastTo(Component* c);
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void ReserveComponents(size_t count) { components_.reserve(count); }

  // The template this object was built from, if any; copies of live objects use it.
  const std::shared_ptr<const Template>& sourceTemplate() const { return sourceTemplate_; }
  void setSourceTemplate(std::shared_ptr<const Template> source) {
    sourceTemplate_ = std::move(source);
  }

  bool survivesSceneLoad() const { return survivesSceneLoad_; }

 private:
  friend class Engine;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy();
  void ActivateComponents();
  void DeactivateComponents();

  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const Template> sourceTemplate_;
  int layer_ = 0;
  int slot_ = -1;  // place in the engine's list of objects
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesSceneLoad_ = false;
};

namespace detail {
// For each component type index: 0 not yet asked, 1 is a T, 2 is not.
template <class T>
inline std::vector<unsigned char> castAnswers;
constexpr size_t kTypesWithRoom = 256;  // more component types than a game has
}  // namespace detail

// Makes the lookup table of T before play, so a first lookup in play grows nothing.
template <class T>
void PrepareLookupsOf() {
  auto& answers = detail::castAnswers<T>;
  if (answers.size() < detail::kTypesWithRoom) answers.resize(detail::kTypesWithRoom, 0);
}

template <class T>
T* GameObject::CastTo(Component* c) {
  constexpr bool kDowncast = requires(Component * p) {
    static_cast<T*>(p);
  };
  const int index = c->typeIndex();
  if constexpr (!kDowncast) {
    return dynamic_cast<T*>(c);
  } else {
    if (index < 0) return dynamic_cast<T*>(c);
    auto& answers = detail::castAnswers<T>;
    const auto slot = static_cast<size_t>(index);
    // Room for every type a game has at the first lookup, so later types grow nothing in play.
    if (slot >= answers.size()) answers.resize(std::max(slot + 1, detail::kTypesWithRoom), 0);
    if (answers[slot] == 0) answers[slot] = dynamic_cast<T*>(c) ? 1 : 2;
    return answers[slot] == 1 ? static_cast<T*>(c) : nullptr;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_.children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

}  // namespace engine
