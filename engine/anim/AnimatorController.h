#pragma once
// The definition an Animator runs: parameters, states holding clips, and the transitions between
// them. Built once in code and shared by every animator that uses it:
//   auto box = std::make_shared<AnimatorController>("Box");
//   box->AddTrigger("Open");
//   box->AddState("Idle", idleClip);  // the first state is the default one
//   box->AddState("Open", openClip);
//   box->AddAnyStateTransition("Open").WhenTriggered("Open");
//   box->AddTransition("Open", "Idle").AfterExitTime();
//
// A transition fires when all its conditions hold and, if it has an exit time, once the state's
// normalised time (0 at the clip's start, 1 at its end, growing on across loops) has reached it.
// Any-state transitions are checked first, then the current state's, each in the order added; at
// most one fires per update, and it consumes the triggers it tested. Transitions are immediate.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class ParameterKind { Bool, Integer, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterKind kind;
  int defaultValue;  // bools and triggers: 0 or 1
};

enum class ConditionMode { IsTrue, IsFalse, Equals, NotEquals, Greater, Less, Triggered };

struct TransitionCondition {
  int parameter;  // -1: a misnamed parameter, never true
  ConditionMode mode;
  int threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: the state keys nothing
  float speed = 1.0f;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  static constexpr int kNoState = -2;  // a misnamed state: the transition never fires
  int from;
  int to;
  std::vector<TransitionCondition> conditions;
  std::optional<float> exitTime;    // normalised
  bool canTransitionToSelf = true;  // any-state only: may restart the state it is in
};

class AnimatorController;

// Adds conditions to the transition just added.
class TransitionBuilder {
 public:
  TransitionBuilder(AnimatorController& controller, AnimatorTransition& transition)
      : controller_(controller), transition_(transition) {}
  TransitionBuilder& When(std::string_view boolParameter, bool value);
  TransitionBuilder& WhenEquals(std::string_view integerParameter, int value);
  TransitionBuilder& WhenNotEquals(std::string_view integerParameter, int value);
  TransitionBuilder& WhenGreater(std::string_view integerParameter, int value);
  TransitionBuilder& WhenLess(std::string_view integerParameter, int value);
  TransitionBuilder& WhenTriggered(std::string_view trigger);
  // Only once the state's normalised time has reached `normalisedTime` (1: the clip's end).
  TransitionBuilder& AfterExitTime(float normalisedTime = 1.0f);
  TransitionBuilder& NotToSelf();

 private:
  TransitionBuilder& Add(std::string_view parameter, ParameterKind kind, ConditionMode mode, int value);
  AnimatorController& controller_;
  AnimatorTransition& transition_;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}
  AnimatorController(const AnimatorController&) = delete;
  AnimatorController& operator=(const AnimatorController&) = delete;

  const std::string& Name() const { return name_; }

  void AddBool(std::string name, bool defaultValue = false);
  void AddInteger(std::string name, int defaultValue = 0);
  void AddTrigger(std::string name);

  // The first state added is the default one (where an animator starts when enabled).
  void AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f);
  void SetDefaultState(std::string_view name);

  TransitionBuilder AddTransition(std::string_view from, std::string_view to);
  TransitionBuilder AddAnyStateTransition(std::string_view to);

  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::deque<AnimatorTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

 private:
  int StateOrAssert(std::string_view name) const;
  void AddParameter(std::string name, ParameterKind kind, int defaultValue);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::deque<AnimatorTransition> transitions_;  // a deque keeps builders' references valid
  int defaultState_ = -1;
};

}  // namespace engine
