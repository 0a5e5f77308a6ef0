/*
 * Builds the definition that animators run, turning names into list positions as each piece is
 * added. Parameters and states must therefore exist before a transition or condition names them,
 * and since entries are only appended, a stored position stays valid. Each builder call edits the
 * transition already stored in the controller, so there is no final build step. Mistakes stop at
 * an assert; where asserts are off, they are logged and the affected transition is left unable to
 * fire.
 */
#include "engine/anim/AnimatorController.h"

#include <cassert>

#include "engine/core/Log.h"

namespace engine {

TransitionBuilder& TransitionBuilder::When(std::string_view parameter, bool value) {
  return Add(parameter, ParameterKind::Bool, value ? ConditionMode::IsTrue : ConditionMode::IsFalse, 0);
}
TransitionBuilder& TransitionBuilder::WhenEquals(std::string_view parameter, int value) {
  return Add(parameter, ParameterKind::Integer, ConditionMode::Equals, value);
}
TransitionBuilder& TransitionBuilder::WhenNotEquals(std::string_view parameter, int value) {
  return Add(parameter, ParameterKind::Integer, ConditionMode::NotEquals, value);
}
TransitionBuilder& TransitionBuilder::WhenGreater(std::string_view parameter, int value) {
  return Add(parameter, ParameterKind::Integer, ConditionMode::Greater, value);
}
TransitionBuilder& TransitionBuilder::WhenLess(std::string_view parameter, int value) {
  return Add(parameter, ParameterKind::Integer, ConditionMode::Less, value);
}
TransitionBuilder& TransitionBuilder::WhenTriggered(std::string_view trigger) {
  return Add(trigger, ParameterKind::Trigger, ConditionMode::Triggered, 0);
}

// A second call replaces the first value. Even 0 waits for one update, because Animator ignores
// exit times until the state has advanced.
TransitionBuilder& TransitionBuilder::AfterExitTime(float normalisedTime) {
  assert(normalisedTime >= 0.0f && "AfterExitTime: give a normalised time of 0 or more");
  transition_.exitTime = normalisedTime;
  return *this;
}

TransitionBuilder& TransitionBuilder::NotToSelf() {
  transition_.canTransitionToSelf = false;
  return *this;
}

// Conditions pile up and must all hold. The kind has to match because values are plain ints: a
// trigger tested as a bool, for example, would not be cleared when the transition fires.
TransitionBuilder& TransitionBuilder::Add(std::string_view parameter, ParameterKind kind, ConditionMode mode,
                                          int value) {
  int index = controller_.FindParameter(parameter);
  assert(index >= 0 && "TransitionBuilder: add the parameter to the controller before testing it");
  assert(controller_.Parameters()[static_cast<std::size_t>(index)].kind == kind &&
         "TransitionBuilder: the condition does not fit the parameter's kind (bool, integer, trigger)");
  // The test for a negative index must come first, since the second half indexes the list with it.
  if (index < 0 || controller_.Parameters()[static_cast<std::size_t>(index)].kind != kind) {
    // Without asserts the condition stays, never true, so the mistake cannot fire a transition.
    Log::Error("AnimatorController '" + controller_.Name() + "': no fitting parameter '" +
               std::string(parameter) + "' for a transition condition");
    index = -1;
  }
  transition_.conditions.push_back({index, mode, value});
  return *this;
}

void AnimatorController::AddBool(std::string name, bool defaultValue) {
  AddParameter(std::move(name), ParameterKind::Bool, defaultValue ? 1 : 0);
}
void AnimatorController::AddInteger(std::string name, int defaultValue) {
  AddParameter(std::move(name), ParameterKind::Integer, defaultValue);
}
void AnimatorController::AddTrigger(std::string name) {
  AddParameter(std::move(name), ParameterKind::Trigger, 0);
}

// The position in parameters_ is also the position in Animator's values_. Animator::Bind copies
// the defaults once per controller, so parameters must be in place before an animator binds to it.
void AnimatorController::AddParameter(std::string name, ParameterKind kind, int defaultValue) {
  assert(FindParameter(name) < 0 && "AnimatorController: parameter names must be unique");
  parameters_.push_back({std::move(name), kind, defaultValue});
}

void AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
  assert(FindState(name) < 0 && "AnimatorController::AddState: state names must be unique");
  states_.push_back({std::move(name), std::move(clip), speed});
  if (defaultState_ < 0) defaultState_ = 0;
}

// An unknown name leaves the previous default in place.
void AnimatorController::SetDefaultState(std::string_view name) {
  int index = StateOrAssert(name);
  if (index >= 0) defaultState_ = index;
}

// The entry is complete without builder calls: with no conditions and no exit time it fires on the
// first update that considers it.
TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
  transitions_.push_back({StateOrAssert(from), StateOrAssert(to), {}, std::nullopt, true});
  return {*this, transitions_.back()};
}

TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
  transitions_.push_back({AnimatorTransition::kAnyState, StateOrAssert(to), {}, std::nullopt, true});
  return {*this, transitions_.back()};
}

// A linear search for an exact match that stops at the first, hence the demand for unique names.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::StateOrAssert(std::string_view name) const {
  int index = FindState(name);
  assert(index >= 0 && "AnimatorController: add the state before naming it in a transition");
  if (index < 0) {
    Log::Error("AnimatorController '" + name_ + "': no state named '" + std::string(name) + "'");
    // Differs from kAnyState on purpose of meaning: as a source it equals no state index, so a
    // misspelt name cannot turn into an any-state transition; as a target it is negative, which
    // ChooseTransition refuses.
    return AnimatorTransition::kNoState;
  }
  return index;
}

}  // namespace engine
