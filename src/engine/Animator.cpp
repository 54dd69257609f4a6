/*
 * Reads a state machine from JSON and runs it to choose which clip a ClipPlayer plays. Reading
 * turns state names into indices; SetController does the same for clips and parameters, filling
 * vectors that run parallel to the controller's states and transitions. Bools, numbers and
 * triggers share one list of doubles, which the setters write and the transition tests read. Each
 * Update advances the playhead first and looks for a transition second, and every change of state
 * goes through Enter. A current state of -1 means that no state has been entered and the bindings
 * must not be used.
 */
#include "engine/Animator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Test = AnimatorController::Condition::Test;

constexpr std::pair<const char*, Test> kTests[] = {{"is", Test::Is},
                                                   {"greater", Test::Greater},
                                                   {"less", Test::Less},
                                                   {"equals", Test::Equals},
                                                   {"notEquals", Test::NotEquals}};

// Exactly one test key has to be present, so the loop goes through the whole table instead of
// stopping at the first match. {"parameter": "lives", "less": 1} gives Less with 1.0; adding
// "greater": 0 makes the count 2 and the condition is refused. A range therefore takes two
// conditions.
std::optional<AnimatorController::Condition> ReadCondition(const Json& data) {
  if (!data.is_object() || !data.contains("parameter") || !data["parameter"].is_string()) {
    return std::nullopt;
  }
  AnimatorController::Condition condition;
  condition.parameter = data["parameter"].get<std::string>();
  int tests = 0;
  for (const auto& [key, test] : kTests) {
    auto it = data.find(key);
    if (it == data.end()) continue;
    ++tests;
    condition.test = test;
    // The value's type must suit the test: "is": 1 and "equals": true are both refused.
    if (test == Test::Is && it->is_boolean()) {
      condition.value = it->get<bool>() ? 1.0f : 0.0f;
    } else if (test != Test::Is && it->is_number()) {
      condition.value = it->get<float>();
    } else {
      return std::nullopt;
    }
  }
  if (tests != 1) return std::nullopt;
  return condition;
}

// The transition, or the reason it cannot be used.
std::optional<AnimatorController::Transition> ReadTransition(const AnimatorController& controller,
                                                             const Json& data, std::string& fault) {
  AnimatorController::Transition transition;
  if (!data.is_object()) {
    fault = "not an object";
    return std::nullopt;
  }
  const std::string from = data.value("from", std::string());
  const std::string to = data.value("to", std::string());
  transition.from = from == "Any" ? AnimatorController::kAnyState : controller.FindState(from);
  transition.to = controller.FindState(to);
  // FindState answers -1 for an unknown name, the same number as kAnyState, so the text of "from"
  // has to be checked too. Without that, a misspelt source would turn into a transition from every
  // state.
  if (from.empty() || (from != "Any" && transition.from < 0) || transition.to < 0) {
    fault = "\"from\" and \"to\" should name states (\"from\" may be \"Any\")";
    return std::nullopt;
  }
  if (auto it = data.find("trigger"); it != data.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      fault = "\"trigger\" should be a name";
      return std::nullopt;
    }
    transition.trigger = it->get<std::string>();
  }
  if (auto it = data.find("exitTime"); it != data.end()) {
    if (!it->is_number() || it->get<float>() < 0.0f) {
      fault = "\"exitTime\" should be a normalized time of 0 or more";
      return std::nullopt;
    }
    transition.exitTime = it->get<float>();
  }
  // "condition" and "conditions" may both be given; they are pooled and all must hold. The
  // pointers refer into data, which outlives this call.
  std::vector<const Json*> conditions;
  if (auto it = data.find("condition"); it != data.end()) conditions.push_back(&*it);
  if (auto it = data.find("conditions"); it != data.end()) {
    if (!it->is_array()) {
      fault = "\"conditions\" should be a list";
      return std::nullopt;
    }
    for (const auto& c : *it) conditions.push_back(&c);
  }
  for (const Json* c : conditions) {
    auto condition = ReadCondition(*c);
    if (!condition) {
      fault =
          "a condition should be {\"parameter\": name, and one of is/greater/less/equals/"
          "notEquals}";
      return std::nullopt;
    }
    transition.conditions.push_back(std::move(*condition));
  }
  // An empty "conditions" list counts as no requirement too. A transition with a trigger or a
  // condition gets no exit time by default, so it may cut the clip short.
  if (transition.trigger.empty() && !transition.exitTime && transition.conditions.empty()) {
    transition.exitTime = 1.0f;
  }
  return transition;
}

}  // namespace

// Names match exactly. Callers test for a negative result before they use it as an index.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// States are read before the default state and the transitions, since both look their names up in
// the finished list. The result may hold no states, which is why code that enters the default
// state checks for that first.
AnimatorController AnimatorController::FromJson(const nlohmann::json& data) {
  AnimatorController controller;
  if (!data.is_object()) {
    Log::Warning("animator controller: expected an object, got ", data.type_name());
    return controller;
  }
  controller.name = data.value("name", std::string("(unnamed)"));
  const std::string where = "animator controller " + controller.name;
  if (auto it = data.find("states"); it != data.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& s = (*it)[i];
      // The order of these tests matters: indexing a const Json with a key it lacks is undefined,
      // so each contains comes before its lookup.
      const bool ok = s.is_object() && s.contains("name") && s["name"].is_string() &&
                      !s["name"].get_ref<const std::string&>().empty() &&
                      (!s.contains("clip") || s["clip"].is_string()) &&
                      (!s.contains("speed") || s["speed"].is_number()) &&
                      (!s.contains("loop") || s["loop"].is_boolean());
      if (!ok) {
        Log::Warning(where, ": state ", i,
                     " skipped: it should be {\"name\", \"clip\", \"speed\", \"loop\"}");
        continue;
      }
      State state;
      state.name = s["name"].get<std::string>();
      if (controller.FindState(state.name) >= 0) {
        Log::Warning(where, ": state ", state.name, " is listed twice; the first is kept");
        continue;
      }
      state.clip = s.value("clip", std::string());
      state.speed = s.value("speed", 1.0f);
      // Left unset when absent, so that Enter can tell "not given" from false and fall back on the
      // clip's wrap mode.
      if (s.contains("loop")) state.loop = s["loop"].get<bool>();
      // Skipped entries leave no gap: if the first of two states is malformed, the second gets
      // index 0. Indices are thus positions in this list, not in the JSON.
      controller.states.push_back(std::move(state));
    }
  } else {
    Log::Warning(where, ": \"states\" should be a list");
  }
  if (auto it = data.find("defaultState"); it != data.end()) {
    const int found = it->is_string() ? controller.FindState(it->get<std::string>()) : -1;
    if (found < 0) {
      Log::Warning(where, ": \"defaultState\" is not one of its states; starting in the first");
    }
    // Turns the -1 of a failed lookup into 0, the first state.
    controller.defaultState = std::max(found, 0);
  }
  if (auto it = data.find("transitions"); it != data.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      std::string fault;
      if (auto transition = ReadTransition(controller, (*it)[i], fault)) {
        controller.transitions.push_back(std::move(*transition));
      } else {
        Log::Warning(where, ": transition ", i, " skipped: ", fault);
      }
    }
  } else if (it != data.end()) {
    Log::Warning(where, ": \"transitions\" should be a list");
  }
  if (auto it = data.find("parameters"); it != data.end()) {
    if (!it->is_object()) {
      Log::Warning(where, ": \"parameters\" should be {name: starting value}");
    } else {
      for (const auto& [key, value] : it->items()) {
        if (value.is_boolean()) {
          controller.parameters.emplace_back(key, value.get<bool>() ? 1.0f : 0.0f);
        } else if (value.is_number()) {
          controller.parameters.emplace_back(key, value.get<float>());
        } else {
          Log::Warning(where, ": parameter ", key, " should start as a number or true/false");
        }
      }
    }
  }
  return controller;
}

// --- Animator ---

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Playback stops before the bindings are cleared, because the player points into them. Stopping
  // also changes the serial, which tells an Update in progress that its state was replaced.
  player_.Stop();
  controller_ = std::move(controller);
  current_ = -1;
  chosenWhileHidden_ = false;
  bindings_.clear();
  parameters_.clear();
  triggerOf_.clear();
  conditionOf_.clear();
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  // Clips and parameter slots are found now, so frames only follow indices.
  bindings_.resize(c.states.size());
  for (size_t i = 0; i < c.states.size(); ++i) {
    const auto& state = c.states[i];
    if (state.clip.empty()) continue;
    bindings_[i].SetClip(Engine::Get().clips.Find(state.clip));
    // The state is kept with a null clip, so it can still be entered and counts as over at once.
    if (!bindings_[i].clip) {
      Log::Warning("animator controller ", c.name, ": state ", state.name,
                   " plays the unknown clip ", state.clip);
    }
  }
  // Starting values come first; a transition naming the same parameter then gets the existing
  // slot, because AddParameter reuses names. Listing a parameter here also spares it the warning
  // in Set.
  for (const auto& [name, value] : c.parameters) parameters_[AddParameter(name)].value = value;
  for (const auto& t : c.transitions) {
    // Each pass adds one entry to both vectors, even without a trigger or conditions, to keep them
    // aligned with the transitions.
    triggerOf_.push_back(t.trigger.empty() ? -1 : AddParameter(t.trigger));
    auto& slots = conditionOf_.emplace_back();
    for (const auto& condition : t.conditions) slots.push_back(AddParameter(condition.parameter));
  }
  // On a hidden object nothing is entered yet; OnEnable does it when the object is shown.
  if (!c.states.empty() && isActiveAndEnabled()) Enter(c.defaultState);
}

int Animator::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The list only grows until SetController clears it, so the indices stored per transition stay
// valid.
int Animator::AddParameter(std::string_view name) {
  const int found = ParameterIndex(name);
  if (found >= 0) return found;
  parameters_.push_back({std::string(name), 0.0});
  return static_cast<int>(parameters_.size()) - 1;
}

void Animator::Set(std::string_view name, double value) {
  int index = ParameterIndex(name);
  if (index < 0) {
    // Nothing reads it, so it is most likely a misspelt name; say so once.
    Log::Warning(gameObject().name(), ": Animator has no transition using parameter ", name);
    // The new slot keeps the value, so Get returns it although no transition reads it.
    index = AddParameter(name);
  }
  parameters_[static_cast<size_t>(index)].value = value;
}

// An unknown name reads as 0 or false, without a log line.
double Animator::Get(std::string_view name) const {
  const int index = ParameterIndex(name);
  return index < 0 ? 0.0 : parameters_[static_cast<size_t>(index)].value;
}

void Animator::SetTrigger(std::string_view name) {
  Set(name, 1.0);
}

void Animator::ResetTrigger(std::string_view name) {
  // Does not go through Set, so clearing an unknown trigger neither logs nor adds a slot.
  if (const int index = ParameterIndex(name); index >= 0) {
    parameters_[static_cast<size_t>(index)].value = 0.0;
  }
}

bool Animator::Play(std::string_view stateName) {
  const int state = controller_ ? controller_->FindState(stateName) : -1;
  if (state < 0) {
    Log::Warning(gameObject().name(), ": Animator has no state ", stateName);
    return false;
  }
  // Tells OnEnable to leave this state alone instead of starting over in the default one.
  if (!isActiveAndEnabled()) chosenWhileHidden_ = true;
  Enter(state);
  return true;
}

// Targets are resolved before Start, which writes the first pose to them. The player keeps a
// pointer to the binding, so bindings_ must not be resized while it plays. Entering the current
// state again restarts it.
void Animator::Enter(int state) {
  ClipBinding& binding = bindings_[static_cast<size_t>(state)];
  binding.Resolve(gameObject());
  const auto& data = controller_->states[static_cast<size_t>(state)];
  const bool clipLoops = binding.clip && binding.clip->wrap == AnimationClip::Wrap::Loop;
  current_ = state;
  // The speed is 1 because Update already scales the time step.
  player_.Start(&binding, data.loop.value_or(clipLoops), 1.0f);
}

std::string_view Animator::currentStateName() const {
  if (current_ < 0) return {};
  return controller_->states[static_cast<size_t>(current_)].name;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  const float len = player_.length();
  // Looping a 0.6 s clip for 0.9 s gives 1.5. Without a clip or a length the result is fixed at 1,
  // so an exitTime above 1 is never reached there.
  return player_.clip() && len > 0.0f ? static_cast<float>(player_.time() / len) : 1.0f;
}

// Only tests and uses nothing up: a trigger whose exit time or conditions are not met yet stays
// set for a later frame.
bool Animator::Holds(size_t index) const {
  const auto& t = controller_->transitions[index];
  if (triggerOf_[index] >= 0 && parameters_[static_cast<size_t>(triggerOf_[index])].value == 0.0) {
    return false;
  }
  if (t.exitTime && normalizedTime() < *t.exitTime) return false;
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    const auto& condition = t.conditions[i];
    const double value = parameters_[static_cast<size_t>(conditionOf_[index][i])].value;
    // Both sides went through float before widening, so SetFloat with 0.1f equals a 0.1 from JSON
    // exactly.
    const double wanted = condition.value;
    bool ok = false;
    switch (condition.test) {
      case Test::Is:
        // Compares truth, not numbers: a parameter of 3 satisfies "is": true.
        ok = (value != 0.0) == (wanted != 0.0);
        break;
      case Test::Greater:
        ok = value > wanted;
        break;
      case Test::Less:
        ok = value < wanted;
        break;
      case Test::Equals:
        ok = value == wanted;
        break;
      case Test::NotEquals:
        ok = value != wanted;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::TakeTransition() {
  const auto& transitions = controller_->transitions;
  for (size_t i = 0; i < transitions.size(); ++i) {
    const auto& t = transitions[i];
    // An Any transition never restarts the state it leads to, or a held condition would
    // restart it every frame.
    if (t.from == AnimatorController::kAnyState ? t.to == current_ : t.from != current_) continue;
    if (!Holds(i)) continue;
    // Cleared only once the whole transition holds, so one SetTrigger causes one change of state.
    if (triggerOf_[i] >= 0) parameters_[static_cast<size_t>(triggerOf_[i])].value = 0.0;
    Enter(t.to);
    return;
  }
}

void Animator::ReadFields(const FieldReader& fields) {
  updateMode = ReadUpdateMode(fields, updateMode);
  speed = fields.Float("speed", speed);
  const Json* data = fields.Record("controller");  // the controller itself, {"states": ...}
  // Without a controller record, the one already set stays.
  if (!data) return;
  SetController(std::make_shared<const AnimatorController>(AnimatorController::FromJson(*data)));
}

void Animator::OnEnable() {
  if (controller_ && !controller_->states.empty() && !chosenWhileHidden_) {
    Enter(controller_->defaultState);
  }
  // The choice counts for one showing; the next starts in the default state unless Play is called
  // while hidden again.
  chosenWhileHidden_ = false;
}

void Animator::Update() {
  if (current_ < 0) return;
  const float clock = AnimationDelta(updateMode);
  if (clock <= 0.0f) return;  // paused: nothing moves, nothing leaves
  // Held here: an event may hand this Animator another controller.
  const auto held = controller_;
  const std::uint32_t serial = player_.serial();
  // The speeds multiply: a 0.02 s frame at speed 2 in a state of speed 1.5 advances 0.06 s. With a
  // speed of 0 the transitions below are still tried, unlike when the clock is paused.
  player_.Advance(clock * speed * held->states[static_cast<size_t>(current_)].speed, gameObject());
  if (player_.serial() != serial) return;  // an event chose the state already
  TakeTransition();
}

}  // namespace engine
