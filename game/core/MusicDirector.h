#pragma once
// The music of each screen group, on the persistent music object: a calm tune in the menu (and on
// the loading screen), a driving one during a run, a bright one on the results; silence while the
// end of a run plays its own moment (the finish's jingle, the break's crash). A change of tune fades
// the old one out and the new one in; the music ducks under every effect and comes back when the
// effects have rung out. All of it in real time, so a paused game keeps its music.
//
// The tunes are deferred clips: the director asks the audio system to make them over the first
// frames (the one wanted first) and starts a tune once it is made, so no frame waits for it. With
// no sound device nothing is made and nothing plays.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace spinward {

class MusicDirector : public engine::Component {
  ENGINE_COMPONENT(MusicDirector)

 public:
  enum class Mood : int { None = 0, Menu = 1, Run = 2, Results = 3 };

  static constexpr float kDuckDecibels = -9.0f;

  // Configured with the music template.
  engine::Ref<engine::AudioSource> source;     // the music object's looping source
  std::shared_ptr<engine::AudioMixer> mixer;   // its "music_duck" level ducks the "Music" group
  std::shared_ptr<engine::AudioClip> menu;     // Mood::Menu
  std::shared_ptr<engine::AudioClip> run;      // Mood::Run
  std::shared_ptr<engine::AudioClip> results;  // Mood::Results
  float level = 0.4f;                          // the source's volume at full
  float fadeSeconds = 0.5f;                    // a tune's fade out, and the next one's fade in
  float duckRecoverSeconds = 0.4f;             // from the full duck back to 0 dB

  // The screen group now: the game manager's state, or none while a run's end plays.
  static Mood MoodNow();
  // The tune sounding (None before the first one starts).
  Mood Playing() const { return playing_; }
  float Duck() const { return duck_; }

 protected:
  void OnUpdate() override;

 private:
  const std::shared_ptr<engine::AudioClip>& ClipFor(Mood mood) const;

  Mood playing_ = Mood::None;
  float fade_ = 0.0f;  // 0..1 of `level`
  float duck_ = 0.0f;  // decibels, kDuckDecibels..0
  bool warmed_ = false;
};

}  // namespace spinward
