/*
 * Keeps a component's enabled state, its table of named operations and the per-type record of
 * frame hooks left empty. Enabling or disabling on an active object tells the engine to start or
 * stop running the component, then calls its hook. Timed calls are handed to the engine by
 * operation name, with the component as their target.
 */
#include "engine/Component.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Component::~Component() = default;

// The size is read before the insertion, so the first type gets 0, the next 1, and a known type
// keeps its number. The hook table grows along with it, which lets LeavesEmpty index without a
// bounds check.
int Component::TypeIndexOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, int> indices;
  const int index = indices.try_emplace(type, static_cast<int>(indices.size())).first->second;
  if (emptyHooks().size() <= static_cast<size_t>(index)) emptyHooks().resize(index + 1u, 0);
  return index;
}

namespace {
int emptyFound = 0;
}  // namespace

int Component::emptyHooksFound() {
  return emptyFound;
}

// Reached from the base hooks, so an override that calls the base version marks its whole type as
// leaving that hook empty. The bit is 1 shifted by the hook: kLateUpdate is 2, giving 4. A bit
// already set returns early, so the count grows once per type and hook.
void Component::NoteEmpty(FrameHook hook) const {
  if (typeIndex_ < 0) return;
  unsigned char& empty = emptyHooks()[static_cast<size_t>(typeIndex_)];
  const auto bit = static_cast<unsigned char>(1u << hook);
  if (empty & bit) return;
  empty |= bit;
  ++emptyFound;
}

void Component::FixedUpdate() {
  NoteEmpty(kFixedUpdate);
}

void Component::Update() {
  NoteEmpty(kUpdate);
}

void Component::LateUpdate() {
  NoteEmpty(kLateUpdate);
}

Transform& Component::transform() const {
  return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

// On an inactive or unattached component only the flag changes. enabledCalled_ pairs the hooks, so
// OnDisable follows only an earlier OnEnable; it is set before the hook runs, so a nested
// setEnabled sees the new state.
void Component::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (value && !enabledCalled_) {
    enabledCalled_ = true;
    Engine::Get().StartRunning(this);
    OnEnable();
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    Engine::Get().StopRunning(this);
    OnDisable();
  }
}

void Component::ReadFields(const FieldReader&) {}

// The pointer is good only until the table changes: adding to moreOperations_ may move its
// entries.
Component::Operation* Component::FindOperation(std::string_view name) {
  for (size_t i = 0; i < operationsInPlaceUsed_; ++i) {
    if (operationsInPlace_[i].first == name) return &operationsInPlace_[i];
  }
  for (Operation& entry : moreOperations_) {
    if (entry.first == name) return &entry;
  }
  return nullptr;
}

const Component::Operation* Component::FindOperation(std::string_view name) const {
  return const_cast<Component*>(this)->FindOperation(name);
}

// Redefining a name replaces its function in the same slot. New names are interned because the
// table holds only views, which must outlive the caller's string.
void Component::DefineOperation(std::string_view name, std::function<void()> operation) {
  if (Operation* existing = FindOperation(name)) {
    existing->second = std::move(operation);
  } else if (operationsInPlaceUsed_ < kOperationsInPlace) {
    operationsInPlace_[operationsInPlaceUsed_++] = {Engine::InternName(name), std::move(operation)};
  } else {
    moreOperations_.emplace_back(Engine::InternName(name), std::move(operation));
  }
}

bool Component::HasOperation(std::string_view name) const {
  return FindOperation(name) != nullptr;
}

bool Component::CallOperation(std::string_view name) {
  Operation* entry = FindOperation(name);
  if (!entry) return false;
  // Copy first: the operation may redefine itself or destroy this component's table.
  auto call = entry->second;
  call();
  return true;
}

std::vector<std::string> Component::OperationNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < operationsInPlaceUsed_; ++i)
    names.emplace_back(operationsInPlace_[i].first);
  for (const auto& entry : moreOperations_) names.emplace_back(entry.first);
  return names;
}

void Component::Invoke(std::string_view name, float delay) {
  Engine::Get().ScheduleCall(this, name, delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
  if (rate <= 0.0f) {
    Log::Warning("InvokeRepeating ", name, ": repeat rate must be above 0; calling once");
  }
  // A rate of -1 stands for a single call, as in Invoke, so 0 or less never reaches the scheduler
  // as an interval.
  Engine::Get().ScheduleCall(this, name, delay, rate > 0.0f ? rate : -1.0f);
}

void Component::CancelInvoke() {
  Engine::Get().CancelCalls(this, {}, true);
}

void Component::CancelInvoke(std::string_view name) {
  Engine::Get().CancelCalls(this, name, false);
}

bool Component::IsInvoking(std::string_view name) const {
  return Engine::Get().HasPendingCall(this, name);
}

}  // namespace engine
