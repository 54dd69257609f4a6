/*
 * Turns activity changes into component hooks. SetActive recomputes the effective flag, notifies
 * this object's components, then recurses into the children. Attach brings a new component up at
 * once if the object is active, and otherwise leaves it for the first activation. Both paths share
 * awoken_ and enabledCalled_, which keep a hook from being repeated when calls nest.
 */
#include "engine/GameObject.h"

#include "engine/ChildSnapshot.h"
#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActiveInHierarchy();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  if (raw) Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  raw->typeIndex_ = Component::TypeIndexOf(typeid(*raw));
  components_.push_back(std::move(component));
  Engine::Get().Register(raw);
  if (!activeInHierarchy_) return;
  raw->awoken_ = true;
  raw->Awake();
  // Awake may have disabled the component, deactivated the object or already led to OnEnable, so
  // all three are checked again.
  if (raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy_) {
    raw->enabledCalled_ = true;
    Engine::Get().StartRunning(raw);
    raw->OnEnable();
  }
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  // A child with activeSelf_ false stays inactive when its parent switches on, so the walk stops
  // there and its subtree is left alone.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    ActivateComponents();
  } else {
    DeactivateComponents();
  }
  // Children may reparent during the hooks above; walk a copy.
  const ChildSnapshot children(transform_.children());
  for (size_t i = 0; i < children.size(); ++i) children[i]->gameObject().RefreshActiveInHierarchy();
}

void GameObject::ActivateComponents() {
  // Hooks may add components or deactivate the object, so size and flag are read anew each round.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
      c->enabledCalled_ = true;
      Engine::Get().StartRunning(c);
      c->OnEnable();
    }
  }
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledCalled_) {
      // Cleared before the hook, so a nested deactivation cannot call OnDisable twice.
      c->enabledCalled_ = false;
      Engine::Get().StopRunning(c);
      c->OnDisable();
    }
  }
}

}  // namespace engine
