#pragma once
// The game's four sound effects, played as overlapping one-shots on one audio source, and the mixer
// whose "sound_volume" level the sound setting controls (applied by UISettings).

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Singleton.h"

namespace spinward {

class SoundManager : public Singleton<SoundManager> {
  ENGINE_COMPONENT(SoundManager)

 public:
  // Configured with the scene.
  std::shared_ptr<engine::AudioMixer> mainMixer;  // exposes "sound_volume"
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioClip> click;    // a control was pressed
  std::shared_ptr<engine::AudioClip> collect;  // a ring was cut
  std::shared_ptr<engine::AudioClip> win;      // the finish was reached
  std::shared_ptr<engine::AudioClip> lost;     // the cutter broke

  void ClickSound() { PlayOnce(click); }
  void CollectSound() { PlayOnce(collect); }
  void WinSound() { PlayOnce(win); }
  void LostSound() { PlayOnce(lost); }

  engine::Method FindMethod(std::string_view name) const override;

 private:
  // A new effect never cuts one still sounding. A missing source or clip plays nothing.
  void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const;
};

}  // namespace spinward
