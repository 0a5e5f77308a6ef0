/*
 * Plays a controller's states on the owning object, turning elapsed time into sampled track values
 * and messages. The setters, Play, OnEnable and OnUpdate bind to the current controller before
 * they touch values_ or state_, because both fit only the controller they were made for. Entry
 * into a state goes through Enter, which resets the clock and bumps entries_; Advance then moves
 * the clock, writes the pose and sends events, in that order. Event methods may call back into
 * this object, so the shared fields are up to date before a message goes out.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Colorable.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

const std::string kNoState;

const char* ParameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Bool: return "bool";
    case ParameterKind::Integer: return "integer";
    case ParameterKind::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

// --- parameters -----------------------------------------------------------------------------------

void Animator::Bind() {
  // The pointer test makes this cheap to call before each use. A different controller drops the
  // old values and state, whose indices would mean something else there; state_ = -1 makes
  // OnUpdate enter the default state.
  if (bound_ == controller.get()) return;
  bound_ = controller.get();
  values_.clear();
  state_ = -1;
  if (!bound_) return;
  for (const AnimatorParameter& parameter : bound_->Parameters()) values_.push_back(parameter.defaultValue);
}

int Animator::Parameter(std::string_view name, ParameterKind kind, const char* caller) const {
  int index = controller ? controller->FindParameter(name) : -1;
  if (index < 0) {
    Log::Warning(std::string("Animator on '") + Owner().Name() + "': " + caller + ": no parameter '" +
                 std::string(name) + "'");
    return -1;
  }
  if (controller->Parameters()[static_cast<std::size_t>(index)].kind != kind) {
    Log::Warning(std::string("Animator on '") + Owner().Name() + "': " + caller + ": '" + std::string(name) +
                 "' is not a " + ParameterKindName(kind) + " parameter");
    return -1;
  }
  return index;
}

void Animator::Set(int index, int value) {
  if (index < 0) return;
  // The index was looked up in the current controller, so values_ must be rebuilt for it before
  // the write; the old list could be shorter or ordered differently.
  Bind();
  values_[static_cast<std::size_t>(index)] = value;
}

int Animator::Value(int index) const {
  // A failed lookup reads as false or 0. Past this line the controller is not null, since
  // Parameter finds an index only in one.
  if (index < 0) return 0;
  // Before the first update a newly set controller's values are its defaults.
  if (bound_ != controller.get())
    return controller->Parameters()[static_cast<std::size_t>(index)].defaultValue;
  return values_[static_cast<std::size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
  Set(Parameter(name, ParameterKind::Bool, "SetBool"), value ? 1 : 0);
}
bool Animator::GetBool(std::string_view name) const {
  return Value(Parameter(name, ParameterKind::Bool, "GetBool")) != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  Set(Parameter(name, ParameterKind::Integer, "SetInteger"), value);
}
int Animator::GetInteger(std::string_view name) const {
  return Value(Parameter(name, ParameterKind::Integer, "GetInteger"));
}
void Animator::SetTrigger(std::string_view name) {
  Set(Parameter(name, ParameterKind::Trigger, "SetTrigger"), 1);
}
void Animator::ResetTrigger(std::string_view name) {
  Set(Parameter(name, ParameterKind::Trigger, "ResetTrigger"), 0);
}

// --- states ---------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalisedTime) {
  Bind();
  int index = bound_ ? bound_->FindState(state) : -1;
  if (index < 0) {
    Log::Warning("Animator on '" + Owner().Name() + "': Play: no state '" + std::string(state) + "'");
    return;
  }
  if (!IsActiveAndEnabled()) {
    pendingState_ = index;
    pendingTime_ = normalisedTime;
    return;
  }
  // No event is sent here: Enter leaves enteredOnly_ set, so the next Advance still delivers those
  // at the starting time.
  Enter(index, normalisedTime);
  WritePose();
}

const std::string& Animator::CurrentState() const {
  if (!bound_ || bound_ != controller.get() || state_ < 0) return kNoState;
  return bound_->States()[static_cast<std::size_t>(state_)].name;
}

float Animator::NormalisedTime() const {
  float length = ClipLength();
  // At 2.5 s a 1 s loop gives 2.5. Without a clip or length the result jumps from 0 to 1 on the
  // first advance, so an exit time of 1 is met on the following update.
  return length > 0.0f ? static_cast<float>(time_ / length) : (enteredOnly_ ? 0.0f : 1.0f);
}

float Animator::ClipLength() const {
  if (!bound_ || state_ < 0) return 0.0f;
  const auto& clip = bound_->States()[static_cast<std::size_t>(state_)].clip;
  return clip ? clip->Length() : 0.0f;
}

void Animator::Enter(int state, float normalisedTime) {
  state_ = state;
  // Needs state_ set first, because ClipLength reads it. Entering a 2 s clip at 0.5 gives 1.0 s;
  // without a clip the time is 0.
  time_ = static_cast<double>(normalisedTime) * ClipLength();
  enteredOnly_ = true;
  ++entries_;
}

void Animator::OnEnable() {
  Bind();
  if (!bound_) return;
  int state = pendingState_ >= 0 ? pendingState_ : bound_->DefaultState();
  float time = pendingState_ >= 0 ? pendingTime_ : 0.0f;
  pendingState_ = -1;
  if (state < 0) return;  // a controller with no states
  Enter(state, time);
  WritePose();
}

void Animator::OnUpdate() {
  Bind();
  if (!bound_) return;
  if (state_ < 0) {
    if (bound_->DefaultState() < 0) return;
    Enter(bound_->DefaultState(), 0.0f);  // the controller was set while enabled
  }
  // Judged by the time the previous update reached, so a clip's last pose is written and its end
  // events are sent before an exit time of 1 can leave the state.
  if (const AnimatorTransition* transition = ChooseTransition()) {
    for (const TransitionCondition& condition : transition->conditions) {
      // Triggers tested only by transitions that did not fire stay set for a later update.
      if (condition.mode == ConditionMode::Triggered)
        values_[static_cast<std::size_t>(condition.parameter)] = 0;
    }
    Enter(transition->to, 0.0f);
  }
  Advance(Time::DeltaTime() * speed);
}

bool Animator::Holds(const TransitionCondition& condition) const {
  if (condition.parameter < 0) return false;
  int value = values_[static_cast<std::size_t>(condition.parameter)];
  switch (condition.mode) {
    case ConditionMode::IsTrue:
    case ConditionMode::Triggered: return value != 0;
    case ConditionMode::IsFalse: return value == 0;
    case ConditionMode::Equals: return value == condition.threshold;
    case ConditionMode::NotEquals: return value != condition.threshold;
    case ConditionMode::Greater: return value > condition.threshold;
    case ConditionMode::Less: return value < condition.threshold;
  }
  return false;
}

const AnimatorTransition* Animator::ChooseTransition() const {
  auto fires = [&](const AnimatorTransition& t) {
    if (t.to < 0) return false;
    // Without NotToSelf, an any-state transition on a bool that stays true enters its state afresh
    // on every update, holding it near its start.
    if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) return false;
    // An exit time counts only once the state has run: a state just entered has not reached it.
    if (t.exitTime && (enteredOnly_ || NormalisedTime() < *t.exitTime)) return false;
    // all_of is true for an empty list, so a transition with neither conditions nor an exit time
    // fires at the first chance.
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const TransitionCondition& c) { return Holds(c); });
  };
  for (const AnimatorTransition& t : bound_->Transitions()) {
    if (t.from == AnimatorTransition::kAnyState && fires(t)) return &t;
  }
  for (const AnimatorTransition& t : bound_->Transitions()) {
    if (t.from == state_ && fires(t)) return &t;
  }
  return nullptr;
}

// --- time, values and events ----------------------------------------------------------------------

void Animator::Advance(float seconds) {
  const AnimatorState& state = bound_->States()[static_cast<std::size_t>(state_)];
  double from = time_;
  // A negative product counts as 0, so time does not run backwards. A 0.02 s frame at animator
  // speed 2 and state speed 0.5 adds 0.02 s.
  double to = time_ + static_cast<double>(std::max(0.0f, seconds * state.speed));
  bool includeFrom = enteredOnly_;
  // Cleared before events go out: a method that calls Play sets it again through Enter, and that
  // value must survive this call.
  enteredOnly_ = false;
  if (!state.clip) {
    time_ = to;
    return;
  }
  float length = state.clip->Length();
  // Once the end is reached, from and to both equal the length, and FireEvents skips what lies
  // exactly at from, so end events do not repeat.
  if (!state.clip->Loops()) to = std::min(to, static_cast<double>(length));
  time_ = to;
  WritePose();
  FireEvents(from, to, includeFrom);
}

// The interval excludes from and includes to, so an event on the border of two updates fires in
// the first only; includeFrom admits the start after an entry. When a looping 1 s clip moves from
// 0.9 to 1.2, cycles 0 and 1 are walked: an event at 0.95 falls due at 0.95, then one at 0.1 at
// 1.1.
void Animator::FireEvents(double from, double to, bool includeFrom) {
  const AnimationClip& clip = *bound_->States()[static_cast<std::size_t>(state_)].clip;
  if (clip.Events().empty()) return;
  const double length = clip.Length();
  const bool loops = clip.Loops() && length > 0.0;
  // Walk the passes over the clip that [from, to] covers: one without looping, one per cycle with.
  const double lastCycle = loops ? std::floor(to / length) : 0.0;
  // A clip far shorter than a frame would fire its events many times over; a few passes suffice.
  const double firstCycle = loops ? std::max(std::floor(from / length), lastCycle - 8.0) : 0.0;
  // A count, not the state index, because a method may play the same state again.
  const unsigned entry = entries_;
  for (double cycle = firstCycle; cycle <= lastCycle; ++cycle) {
    for (const AnimationEvent& event : clip.Events()) {
      double at = cycle * length + event.time;
      if (at > to || at < from || (at == from && !includeFrom)) continue;
      Owner().SendMessage(event.method);
      // The method may have hidden the object, or played another state: the rest is not due.
      if (!IsActiveAndEnabled() || entries_ != entry) return;
    }
  }
}

void Animator::WritePose() {
  const auto& clip = bound_->States()[static_cast<std::size_t>(state_)].clip;
  if (!clip) return;
  float length = clip->Length();
  float at = static_cast<float>(time_);
  // Maps 2.3 s in a 1 s loop to 0.3, while time_ keeps growing for NormalisedTime and the event
  // cycles. The length test avoids a remainder by zero, which is NaN.
  if (clip->Loops() && length > 0.0f) at = static_cast<float>(std::fmod(time_, static_cast<double>(length)));
  for (const AnimationTrack& track : clip->Tracks()) {
    SceneObject* target = Resolve(track.path);
    if (!target) continue;
    vec4 value = track.Sample(at);
    switch (track.property) {
      case AnimatedProperty::Position: target->transform.SetLocalPosition(vec3(value)); break;
      case AnimatedProperty::Scale: target->transform.SetLocalScale(vec3(value)); break;
      case AnimatedProperty::Rotation: target->transform.SetLocalEulerAngles(vec3(value)); break;
      case AnimatedProperty::Active: target->SetActive(value.x >= 0.5f); break;
      case AnimatedProperty::Color:
      case AnimatedProperty::Alpha: {
        auto* colorable = target->Get<Colorable>();
        if (!colorable) {
          if (warned_.insert("colour:" + track.path).second) {
            Log::Warning("Animator on '" + Owner().Name() + "': clip '" + clip->Name() +
                         "' keys a colour, but '" + target->Name() + "' has no coloured component");
          }
          break;
        }
        if (track.property == AnimatedProperty::Color) {
          colorable->SetColor(value);
        } else {
          vec4 color = colorable->GetColor();
          color.a = value.x;
          colorable->SetColor(color);
        }
        break;
      }
    }
  }
}

// Steps down one child name per turn. "Panel/Title" splits at 5 into "Panel" and "Title"; the next
// turn finds no slash, takes the remainder whole and empties rest. An empty path yields the owner;
// a missing child yields null, and WritePose skips that track.
SceneObject* Animator::Resolve(const std::string& path) {
  SceneObject* object = &Owner();
  std::string_view rest = path;
  while (object && !rest.empty()) {
    std::size_t slash = rest.find('/');
    object = object->FindChild(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  if (!object && warned_.insert("path:" + path).second) {
    Log::Warning("Animator on '" + Owner().Name() + "': no child at '" + path + "'");
  }
  return object;
}

}  // namespace engine
