#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Animation.h"
#include "engine/Component.h"

namespace engine {

// States and transitions of an Animator, as data.
//
// JSON:
//   {"name": "hero", "defaultState": "Idle",
//    "parameters": {"grounded": true, "speed": 0},
//    "states": [{"name": "Idle", "clip": "idle", "loop": true},
//               {"name": "Run", "clip": "run"},
//               {"name": "Jump", "clip": "jump", "speed": 1.5},
//               {"name": "Dead"}],
//    "transitions": [{"from": "Idle", "to": "Jump", "trigger": "Jump"},
//                    {"from": "Jump", "to": "Idle", "exitTime": 1},
//                    {"from": "Any", "to": "Dead", "condition": {"parameter": "lives", "less": 1}},
//                    {"from": "Idle", "to": "Run",
//                     "conditions": [{"parameter": "grounded", "is": true},
//                                    {"parameter": "speed", "greater": 0.1}]}]}
// - A state plays a clip of Engine::Get().clips ("clip"; none: an empty state that is over at
//   once), scaled by "speed", looping as the clip says unless "loop" overrides it.
// - "defaultState": where the Animator starts; the first state if absent.
// - A transition leaves "from" ("Any": from every other state) for "to" when all of its
//   requirements hold: the trigger is set, normalized time has reached "exitTime", and each
//   condition holds. One with no requirement leaves when the clip ends (exitTime 1).
//   Transitions are tried in the order listed; the first that holds is taken, one per frame.
//   Normalized time counts loops (1.5 is halfway through the second), so on a looping state an
//   exitTime, once reached, stays reached.
// - A condition tests one parameter with one of "is" (true/false), "greater", "less", "equals",
//   "notEquals" (numbers).
// - "parameters": optional starting values; parameters named by transitions start at 0/false.
// Unknown states, malformed states and transitions are logged and skipped.
struct AnimatorController {
  struct State {
    std::string name;
    std::string clip;  // empty: no clip
    float speed = 1.0f;
    std::optional<bool> loop;  // unset: the clip's wrap mode
  };
  struct Condition {
    enum class Test { Is, Greater, Less, Equals, NotEquals };
    std::string parameter;
    Test test = Test::Is;
    float value = 0.0f;  // Is: 1 or 0
  };
  static constexpr int kAnyState = -1;
  struct Transition {
    int from = kAnyState;  // state index
    int to = 0;
    std::string trigger;  // empty: none
    std::optional<float> exitTime;
    std::vector<Condition> conditions;
  };

  std::string name;
  int defaultState = 0;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::vector<std::pair<std::string, float>> parameters;  // starting values; bools are 1 or 0

  int FindState(std::string_view stateName) const;
  static AnimatorController FromJson(const nlohmann::json& data);
};

// A state machine over clips. Template fields: "controller": the controller itself, inline
// (format above), so each template says how its objects move; "updateMode": "scaled" or
// "unscaled"; "speed". Code may share one controller between objects with SetController.
//
// Showing the object starts it over in the default state, as a panel replays its opening each
// time it is shown, unless Play chose a state while it was hidden. Parameters keep their values.
// Triggers stay set until a transition uses them or ResetTrigger clears them.
class Animator : public Component {
 public:
  float speed = 1.0f;
  AnimationUpdateMode updateMode = AnimationUpdateMode::Scaled;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Jumps to the state, from its start; false (and a log line) if there is no such state.
  bool Play(std::string_view stateName);
  // Empty before the first state is entered.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  // Of the current state's clip: 1 once a non-looping clip has ended, past 1 after loops.
  float normalizedTime() const;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const { return GetBool(name); }
  void SetBool(std::string_view name, bool value) { Set(name, value ? 1.0 : 0.0); }
  void SetFloat(std::string_view name, float value) { Set(name, value); }
  void SetInteger(std::string_view name, int value) { Set(name, value); }
  bool GetBool(std::string_view name) const { return Get(name) != 0.0; }
  float GetFloat(std::string_view name) const { return static_cast<float>(Get(name)); }
  int GetInteger(std::string_view name) const { return static_cast<int>(Get(name)); }

  void ReadFields(const FieldReader& fields) override;
  void OnEnable() override;
  void Update() override;

 private:
  // Every kind of parameter is one number: bools and triggers are 1 or 0.
  struct Parameter {
    std::string name;
    double value = 0.0;
  };

  int ParameterIndex(std::string_view name) const;
  int AddParameter(std::string_view name);
  void Set(std::string_view name, double value);
  double Get(std::string_view name) const;
  void Enter(int state);
  bool Holds(size_t transition) const;
  void TakeTransition();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<ClipBinding> bindings_;  // one per state
  std::vector<Parameter> parameters_;
  std::vector<int> triggerOf_;                 // per transition: parameter index or -1
  std::vector<std::vector<int>> conditionOf_;  // per transition: parameter index per condition
  int current_ = -1;
  bool chosenWhileHidden_ = false;
  ClipPlayer player_;
};

}  // namespace engine
