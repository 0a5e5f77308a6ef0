#pragma once
// A control the pointer can press: buttons and toggles. A press starts on the control, and the
// control acts (OnClick) when the press is released over the same control. A control that is not
// interactable ignores presses and lets them through to the game. While pressed, the graphic on
// the control's own object is tinted darker; while not interactable, greyed.
//
// A control with `actOnPress` acts the moment the press lands on it and leaves the press to the
// game (it claims nothing, and its release is no click): a tap-anywhere start whose held pointer
// is already the first input of the run.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Selectable : public Component {
  ENGINE_FAST_KIND(Selectable, kKindSelectable)
 public:
  bool interactable = true;
  bool actOnPress = false;
  vec4 normalTint{1.0f};
  vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  bool IsPressed() const { return pressed_; }
  vec4 StateTint() const { return !interactable ? disabledTint : pressed_ ? pressedTint : normalTint; }

 protected:
  friend class UiSystem;
  virtual void OnClick() = 0;
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
