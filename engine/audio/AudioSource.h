#pragma once
// Plays clips from a scene object through the runtime's AudioSystem. One-shots overlap and ring
// out even if the source is disabled; what Play started (a looping clip: music) stops when the
// source is disabled or destroyed. With no audio system, or a silent one, every call is harmless.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  std::shared_ptr<AudioClip> clip;    // what Play plays
  std::shared_ptr<AudioMixer> mixer;  // none: full level
  std::string mixerGroup = std::string(AudioMixer::kMaster);
  float volume = 1.0f;  // 0..1; a looping clip follows changes at the next frame
  bool loop = false;
  bool playOnEnable = false;

  // Plays `clip` from its start (looping when `loop`), replacing what Play started before.
  void Play();
  void Stop();
  // What Play started is still sounding.
  bool IsPlaying() const;
  // An overlapping effect at volume x volumeScale; it does not stop anything already sounding.
  void PlayOneShot(const std::shared_ptr<AudioClip>& effect, float volumeScale = 1.0f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A copied source (Instantiate) plays nothing yet.
  struct Playing {
    VoiceHandle voice;
    Playing() = default;
    Playing(const Playing&) {}
    Playing& operator=(const Playing&) { return *this; }
  };
  AudioSystem* System() const;
  AudioRoute Route() const { return {mixer, mixerGroup}; }

  Playing playing_;
};

}  // namespace engine
