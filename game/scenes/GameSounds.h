#pragma once
// The game's sounds, synthesised in the program (no sound files): the effects of the sound manager
// of the gameplay scene and the music's three tunes (GameMusic.cpp). Every clip is made once for
// the program's run and deferred: its samples are made by the audio system over the first frames
// (AudioSystem::Warm) or at its first play, never while a scene is built, and not at all without a
// sound device.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"

namespace spinward {

class SoundManager;

// The groups of GameMixer() under its master level.
inline constexpr std::string_view kMusicGroup = "Music";
inline constexpr std::string_view kEffectsGroup = "Effects";

// The "Sound Manager" object: its one-shot source on the "Effects" group of GameMixer() and every
// effect.
SoundManager& AddSounds(engine::Scene& scene);

// The cut at each bonus from 1 to the cap, each a step higher than the one before.
const std::vector<std::shared_ptr<engine::AudioClip>>& CollectClips();

// The music of each screen group: calm in the menu, driving in a run, bright on the results.
struct MusicTunes {
  std::shared_ptr<engine::AudioClip> menu;
  std::shared_ptr<engine::AudioClip> run;
  std::shared_ptr<engine::AudioClip> results;
};
// The program's tunes (made once), and a fresh, not yet synthesised set (benchmarks).
const MusicTunes& Tunes();
MusicTunes MakeTunes();

}  // namespace spinward
