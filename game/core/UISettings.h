#pragma once
// The settings screen's sound setting: applies the stored "sound_switch" to the sound manager's
// mixer, on the screen's first frame and whenever a binding calls UpdateState. A screen that
// starts inactive applies the setting when it is first shown.

#include "engine/core/Component.h"

namespace engine {
class AudioMixer;
}

namespace spinward {

class UISettings : public engine::Component {
  ENGINE_COMPONENT(UISettings)

 public:
  static constexpr float kSoundOnDecibels = 0.0f;
  static constexpr float kSoundOffDecibels = -80.0f;

  void UpdateState();
  // Sets "sound_volume" of `mixer` from the stored "sound_switch": what UpdateState does to the
  // sound manager's mixer, for a scene that has no sound manager (the boot scene and its music).
  static void Apply(engine::AudioMixer& mixer);

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnStart() override { UpdateState(); }
};

}  // namespace spinward
