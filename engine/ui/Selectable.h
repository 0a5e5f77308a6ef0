#pragma once
// A control the pointer can press: buttons and toggles. A press starts on the control, and the
// control acts (OnClick) when the press is released over the same control. A control that is not
// interactable ignores presses and lets them through to the game. While pressed, the graphic on
// the control's own object is tinted darker; while not interactable, greyed.
//
// A control with `armSeconds` takes no press that begins sooner than that after it was shown (real
// time): such a press is nobody's, as one begun elsewhere. An offer that comes up where the player
// was just tapping (a purchase in the middle of the screen) so needs a press of its own.
//
// A control with `actOnPress` acts the moment the press lands on it and leaves the press to the
// game (it claims nothing, and its release is no click): a tap-anywhere start whose held pointer
// is already the first input of the run.
//
// Keys and the gamepad reach controls through the focus (see UiSystem): `primary` marks the
// control a screen's focus starts on, `cancel` the one that the back key (Escape, Backspace,
// gamepad B) presses, and `focusFrame`, when set, the rectangle that stands for the control in
// the focus's moves and ring (a full-screen start control shows its ring round its caption).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Selectable : public Component {
  ENGINE_FAST_KIND(Selectable, kKindSelectable)
 public:
  bool interactable = true;
  bool actOnPress = false;
  float armSeconds = 0.0f;
  bool primary = false;
  bool cancel = false;
  Ref<UiRect> focusFrame;
  vec4 normalTint{1.0f};
  vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  bool IsPressed() const { return pressed_; }
  // Shown long enough to take a press (see armSeconds).
  bool IsArmed() const { return Time::UnscaledTimeSinceStart() - shownAt_ >= armSeconds; }
  vec4 StateTint() const { return !interactable ? disabledTint : pressed_ ? pressedTint : normalTint; }

 protected:
  friend class UiSystem;
  virtual void OnClick() = 0;
  void OnEnable() override { shownAt_ = Time::UnscaledTimeSinceStart(); }
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
  double shownAt_ = 0.0;
};

}  // namespace engine
