#pragma once
// Runs an AnimatorController on a scene object: holds the parameter values, the current state and
// its time, writes the keyed values every update (OnUpdate, with Time::DeltaTime()), and calls the
// clips' events on the components of its object (SendMessage).
//
// Each update first takes at most one transition, then advances the state's clip by the frame's
// time, writes its values and fires the events passed on the way: an event at time t fires when
// the clip's time moves past t (from the entry into a state, t = 0 included). A clip that does not
// loop stops at its end, so an event at its end fires once per play.
//
// Enabling (activating the object) starts the default state from its beginning, or the state
// that Play named while the animator was inactive. Parameters keep their values across that.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;

  // Unknown names or a parameter of another kind log a warning and change nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // Stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Jumps to the state's start (or `normalisedTime` into it) and writes its values at once.
  void Play(std::string_view state, float normalisedTime = 0.0f);

  // The current state's name ("" before the first enabling or without a controller).
  const std::string& CurrentState() const;
  bool IsInState(std::string_view state) const { return CurrentState() == state; }
  // 0 at the clip's start, 1 at its end; keeps growing across loops.
  float NormalisedTime() const;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Bind();
  int Parameter(std::string_view name, ParameterKind kind, const char* caller) const;
  void Set(int index, int value);
  int Value(int index) const;
  const AnimatorTransition* ChooseTransition() const;
  bool Holds(const TransitionCondition& condition) const;
  void Enter(int state, float normalisedTime);
  void Advance(float seconds);
  void WritePose();
  void FireEvents(double from, double to, bool includeFrom);
  SceneObject* Resolve(const std::string& path);
  float ClipLength() const;

  const AnimatorController* bound_ = nullptr;  // the controller `values_` belong to
  std::vector<int> values_;
  int state_ = -1;
  double time_ = 0.0;        // seconds into the state, across loops
  bool enteredOnly_ = true;  // the state has not advanced yet: events at its start are still due
  int pendingState_ = -1;    // Play while inactive
  float pendingTime_ = 0.0f;
  unsigned entries_ = 0;          // counts state entries, so an event that jumps stops the old ones
  std::set<std::string> warned_;  // paths and problems already logged, to log each once
};

}  // namespace engine
