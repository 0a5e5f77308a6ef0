#pragma once
// An on/off switch of the settings screen that mirrors one integer key of the stored settings
// ("sound_switch" or "vibrate_switch": the only switch keys anything reads). The scene binds the
// toggle's change to OnToggleSwitch; the first frame only sets the toggle's flag, so the picture
// follows through that binding and the scene's initial state of spriteOff must match it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Toggle.h"

namespace spinward {

class CustomToggle : public engine::Component {
  ENGINE_COMPONENT(CustomToggle)

 public:
  // Configured with the scene.
  engine::Ref<engine::SceneObject> spriteOff;  // the switch's off picture
  std::string switchPrefs;                     // the stored key; empty: the switch stores nothing

 private:
  engine::Ref<engine::Toggle> toggle;  // the widget on this object, found on the first frame

 public:
  void OnToggleSwitch();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnStart() override;
};

}  // namespace spinward
