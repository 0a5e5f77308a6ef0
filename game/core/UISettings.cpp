/*
 * Turns the stored sound switch into a mixer volume, 0 dB for on and -80 dB for any other number.
 * UpdateState, which bindings reach by name through FindMethod, hands the sound manager's mixer to
 * Apply, which reads the store at each call.
 */
#include "game/core/UISettings.h"

#include "engine/audio/AudioMixer.h"

#include "game/core/SettingsKeys.h"
#include "game/core/SoundManager.h"
#include "game/core/StoredValues.h"

namespace spinward {

void UISettings::UpdateState() {
  auto sounds = SoundManager::Instance();
  if (!sounds || !sounds->mainMixer) return;  // nothing to apply it to (a scene without sound)
  Apply(*sounds->mainMixer);
}

void UISettings::Apply(engine::AudioMixer& mixer) {
  const int sound = stored::Switch(keys::kSoundSwitch, keys::kDefaultSoundSwitch);
  mixer.SetFloat("sound_volume", sound == keys::kSwitchOn ? kSoundOnDecibels : kSoundOffDecibels);
}

engine::Method UISettings::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("UpdateState", &UISettings::UpdateState)}, Component::FindMethod(name));
}

}  // namespace spinward
