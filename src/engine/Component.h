#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class BoxCollider;
class FieldReader;
class GameObject;
class Transform;
struct Collision;

// Behaviour attached to a GameObject. The engine calls the hooks below in the usual order:
// Awake when the object first becomes active, OnEnable/OnDisable as it is shown and hidden,
// Start before the first update, then FixedUpdate per physics step and Update/LateUpdate per frame.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDestroy() {}
  // The game is about to end (the window closed, a headless run finished).
  virtual void OnApplicationQuit() {}

  // Physics events, sent to every component of both objects (see Physics.h).
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(BoxCollider& /*other*/) {}

  // Template data: each component type reads its own fields (see Template.h).
  virtual void ReadFields(const FieldReader& fields);

  // Named operations: buttons, timed calls and input scripts reach a component by the name
  // of what it does, as a scene editor binds them.
  void DefineOperation(std::string_view name, std::function<void()> operation);
  bool HasOperation(std::string_view name) const;
  bool CallOperation(std::string_view name);
  std::vector<std::string> OperationNames() const;

  // Timed calls of named operations, on scaled game time.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  // Small dense number of this object's most-derived type, given when it is attached to an
  // object; -1 before. Lookups by type use it to skip repeated casts.
  int typeIndex() const { return typeIndex_; }
  static int TypeIndexOf(const std::type_info& type);

  // The frame hooks a type leaves empty, found out the first time its empty one runs, so the
  // frame loop stops calling them: most components of a scene only react to events.
  // Each also numbers the engine's list of components running it.
  enum FrameHook : unsigned char { kFixedUpdate, kUpdate, kLateUpdate };
  static constexpr int kFrameHooks = 3;
  // By type index: the hooks found empty, one bit per hook.
  static std::vector<unsigned char>& emptyHooks() {
    static std::vector<unsigned char> byType;
    return byType;
  }
  bool LeavesEmpty(FrameHook hook) const {
    return (emptyHooks()[static_cast<size_t>(typeIndex_)] >> hook) & 1u;
  }
  // Grows each time a type is found to leave a hook empty.
  static int emptyHooksFound();

 private:
  friend class GameObject;
  friend class Engine;

  void NoteEmpty(FrameHook hook) const;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool running_ = false;  // enabled on an active object: the frame loop visits it
  int hookSlots_[kFrameHooks] = {-1, -1, -1};  // place in the engine's list of each hook
  int registrySlot_ = -1;                      // place in the engine's list of every component
  int typeIndex_ = -1;
  using Operation = std::pair<std::string_view, std::function<void()>>;  // an interned name
  // The first few in place: most types define one or two, and pooled objects define theirs
  // when first shown, in play.
  static constexpr size_t kOperationsInPlace = 2;
  Operation* FindOperation(std::string_view name);
  const Operation* FindOperation(std::string_view name) const;
  std::array<Operation, kOperationsInPlace> operationsInPlace_;
  size_t operationsInPlaceUsed_ = 0;
  std::vector<Operation> moreOperations_;
};

}  // namespace engine
