#pragma once
// The game's sound effects, played as overlapping one-shots on one audio source, and the mixer
// whose "sound_volume" level the sound setting controls (applied by UISettings). The scene gives it
// the program's one mixer, which the music plays through too, so the sound switch silences both.
//
// Beyond the four effects of every run, a cut's pitch climbs with the bonus multiplier (a streak of
// fully cut pipes is heard before it is read), and coins, keys, key chests, purchases and denied
// presses have a sound of their own. Its first frame asks the audio system to make every clip over
// the coming frames (none is made without a sound device).

#include <memory>
#include <vector>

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
  // The cut at each bonus from 1 up (entry k for bonus k + 1), each higher than the one before; a
  // bonus past the last entry plays the last, a missing list plays `collect`.
  std::vector<std::shared_ptr<engine::AudioClip>> collectByBonus;
  std::shared_ptr<engine::AudioClip> coin;      // coins fly to the counter
  std::shared_ptr<engine::AudioClip> chest;     // a key chest opens
  std::shared_ptr<engine::AudioClip> key;       // a key is collected on the track
  std::shared_ptr<engine::AudioClip> purchase;  // a skin is bought
  std::shared_ptr<engine::AudioClip> denied;    // a press that cannot be granted (too few coins)

  void ClickSound() { PlayOnce(click); }
  // At the game manager's current bonus: the cutter calls it after the cut has raised the bonus.
  void CollectSound();
  void WinSound() { PlayOnce(win); }
  void LostSound() { PlayOnce(lost); }
  void CoinSound() { PlayOnce(coin); }
  void ChestSound() { PlayOnce(chest); }
  void KeySound() { PlayOnce(key); }
  void PurchaseSound() { PlayOnce(purchase); }
  void DeniedSound() { PlayOnce(denied); }

  // The clip CollectSound plays at `bonus`.
  const std::shared_ptr<engine::AudioClip>& CollectClip(int bonus) const;

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnStart() override;

 private:
  // A new effect never cuts one still sounding. A missing source or clip plays nothing.
  void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const;
};

// Plays `effect` on the sound manager of the scene, when there is one (screens that may run without).
void PlaySound(void (SoundManager::*effect)());

}  // namespace spinward
