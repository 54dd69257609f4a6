#include "engine/Component.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Component::~Component() = default;

int Component::TypeIndexOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, int> indices;
  const int index = indices.try_emplace(type, static_cast<int>(indices.size())).first->second;
  if (emptyHooks().size() <= static_cast<size_t>(index)) emptyHooks().resize(index + 1u, 0);
  return index;
}

std::vector<unsigned char>& Component::emptyHooks() {
  static std::vector<unsigned char> byType;
  return byType;
}

namespace {
int emptyFound = 0;
}  // namespace

int Component::emptyHooksFound() {
  return emptyFound;
}

void Component::NoteEmpty(FrameHook hook) const {
  if (typeIndex_ < 0) return;
  unsigned char& empty = emptyHooks()[static_cast<size_t>(typeIndex_)];
  if (empty & hook) return;
  empty |= hook;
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

void Component::DefineOperation(std::string name, std::function<void()> operation) {
  for (auto& [existing, op] : operations_) {
    if (existing == name) {
      op = std::move(operation);
      return;
    }
  }
  operations_.emplace_back(std::move(name), std::move(operation));
}

bool Component::HasOperation(std::string_view name) const {
  return std::any_of(operations_.begin(), operations_.end(),
                     [&](const auto& entry) { return entry.first == name; });
}

bool Component::CallOperation(std::string_view name) {
  for (auto& [existing, op] : operations_) {
    if (existing == name) {
      // Copy first: the operation may redefine itself or destroy this component's table.
      auto call = op;
      call();
      return true;
    }
  }
  return false;
}

std::vector<std::string> Component::OperationNames() const {
  std::vector<std::string> names;
  for (const auto& entry : operations_) names.push_back(entry.first);
  return names;
}

void Component::Invoke(std::string_view name, float delay) {
  Engine::Get().ScheduleCall(this, name, delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
  if (rate <= 0.0f) {
    Log::Warning("InvokeRepeating ", name, ": repeat rate must be above 0; calling once");
  }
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
