#pragma once
// The game's sounds, synthesised when a scene is built: the sound manager of the gameplay scene
// with every effect, and the stored sound setting applied to the program's one mixer before the
// boot scene's music starts (so a player who turned sound off never hears a note of it).

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"

namespace spinward {

class SoundManager;

// The "Sound Manager" object: its one-shot source and every effect, through GameMixer().
SoundManager& AddSounds(engine::Scene& scene);

// The cut at each bonus from 1 to the cap, each a step higher than the one before.
std::vector<std::shared_ptr<engine::AudioClip>> CollectClips();

}  // namespace spinward
