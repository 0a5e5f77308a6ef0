// The game's music, synthesised like its effects: three loops, one for each screen group, each a
// whole number of bars whose last notes ring round into the first (ClipRecipe::loopLength), so the
// loop has no seam to click at. The menu's is slow and soft, the run's drives on a kick and a bass,
// the results' is bright and bell-like. And the one mixer of the program's run.

#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Music.h"
#include "game/core/MusicDirector.h"
#include "game/scenes/GameSounds.h"
#include "game/scenes/ShopScreens.h"

namespace spinward {
namespace {

using engine::ClipRecipe;
using engine::Tone;
using engine::Waveform;

// Semitones above A2 (110 Hz).
float Pitch(float semitones) {
  return 110.0f * std::exp2(semitones / 12.0f);
}

void Add(ClipRecipe& recipe, Waveform wave, float frequency, float start, float duration, float volume,
         engine::Envelope envelope, float endFrequency = 0.0f) {
  recipe.tones.push_back({.waveform = wave,
                          .frequency = frequency,
                          .endFrequency = endFrequency,
                          .start = start,
                          .duration = duration,
                          .volume = volume,
                          .envelope = envelope});
}

// Four chords of a bar each, as semitones above A2: A minor, F, C, G.
constexpr std::array<std::array<float, 3>, 4> kChords = {
    {{12, 15, 19}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}}};
constexpr std::array<float, 4> kRoots = {0, -4, 3, -2};

ClipRecipe MenuTune() {
  // 84 beats a minute, four bars of four: soft pads and a slow, high arpeggio.
  constexpr float kBeat = 60.0f / 84.0f;
  ClipRecipe recipe;
  recipe.loopLength = 16.0f * kBeat;
  for (std::size_t bar = 0; bar < kChords.size(); ++bar) {
    const float start = static_cast<float>(bar) * 4.0f * kBeat;
    for (float note : kChords[bar]) {
      // Each pad swells in and rings a little into the next bar (round to the first, for the last).
      Add(recipe, Waveform::Sine, Pitch(note), start, 4.6f * kBeat, 0.11f, {0.35f, 0.6f, 0.7f, 1.2f});
    }
    Add(recipe, Waveform::Triangle, Pitch(kRoots[bar] - 12.0f), start, 4.2f * kBeat, 0.16f,
        {0.2f, 0.4f, 0.6f, 0.9f});
    for (int step = 0; step < 8; ++step) {
      const float note = kChords[bar][static_cast<std::size_t>((step * 2) % 3)] + 12.0f;
      Add(recipe, Waveform::Triangle, Pitch(note), start + static_cast<float>(step) * kBeat * 0.5f,
          kBeat * 0.9f, 0.06f, {0.01f, 0.15f, 0.35f, 0.4f});
    }
  }
  return recipe;
}

ClipRecipe RunTune() {
  // 128 beats a minute, four bars: a kick on every beat, a hat between, an eighth-note bass and a
  // short square riff on top.
  constexpr float kBeat = 60.0f / 128.0f;
  constexpr std::array<float, 8> kRiff = {0, 3, 7, 10, 12, 10, 7, 3};
  ClipRecipe recipe;
  recipe.loopLength = 16.0f * kBeat;
  recipe.noiseSeed = 7;
  for (int beat = 0; beat < 16; ++beat) {
    const float at = static_cast<float>(beat) * kBeat;
    const std::size_t bar = static_cast<std::size_t>(beat / 4);
    Add(recipe, Waveform::Sine, 130.0f, at, 0.16f, 0.5f, {0.002f, 0.05f, 0.4f, 0.1f}, 42.0f);
    Add(recipe, Waveform::Noise, 440.0f, at + kBeat * 0.5f, 0.04f, 0.08f, {0.001f, 0.01f, 0.3f, 0.03f});
    for (int half = 0; half < 2; ++half) {
      Add(recipe, Waveform::Triangle, Pitch(kRoots[bar]), at + static_cast<float>(half) * kBeat * 0.5f,
          kBeat * 0.45f, 0.3f, {0.005f, 0.06f, 0.6f, 0.08f});
    }
    if (beat % 2 == 0) {
      const float note = kRoots[bar] + 24.0f + kRiff[static_cast<std::size_t>(beat / 2 % 8)];
      Add(recipe, Waveform::Square, Pitch(note), at, kBeat * 0.7f, 0.045f, {0.005f, 0.1f, 0.5f, 0.15f});
    }
  }
  return recipe;
}

ClipRecipe ResultsTune() {
  // 100 beats a minute, four bars in C, F, G, C: a bell arpeggio rising over warm pads.
  constexpr float kBeat = 60.0f / 100.0f;
  constexpr std::array<std::array<float, 3>, 4> kBright = {
      {{3, 7, 10}, {8, 12, 15}, {10, 14, 17}, {3, 7, 10}}};
  ClipRecipe recipe;
  recipe.loopLength = 16.0f * kBeat;
  for (std::size_t bar = 0; bar < kBright.size(); ++bar) {
    const float start = static_cast<float>(bar) * 4.0f * kBeat;
    for (float note : kBright[bar]) {
      Add(recipe, Waveform::Triangle, Pitch(note), start, 4.4f * kBeat, 0.12f, {0.15f, 0.5f, 0.6f, 0.9f});
    }
    for (int step = 0; step < 8; ++step) {
      const float note =
          kBright[bar][static_cast<std::size_t>(step % 3)] + 24.0f + (step >= 6 ? 12.0f : 0.0f);
      Add(recipe, Waveform::Sine, Pitch(note), start + static_cast<float>(step) * kBeat * 0.5f, kBeat * 1.2f,
          0.14f, {0.003f, 0.2f, 0.25f, 0.6f});
    }
  }
  return recipe;
}

}  // namespace

MusicTunes MakeTunes() {
  return {engine::AudioClip::Deferred("music_menu", MenuTune()), engine::AudioClip::Deferred("music_run", RunTune()),
          engine::AudioClip::Deferred("music_results", ResultsTune())};
}

const MusicTunes& Tunes() {
  static const MusicTunes tunes = MakeTunes();
  return tunes;
}

std::shared_ptr<engine::AudioMixer> GameMixer() {
  static const std::shared_ptr<engine::AudioMixer> mixer = [] {
    auto made = std::make_shared<engine::AudioMixer>("Main");
    made->ExposeLevel("sound_volume", engine::AudioMixer::kMaster);
    made->AddGroup(std::string(kMusicGroup));
    made->AddGroup(std::string(kEffectsGroup));
    made->ExposeLevel("music_duck", kMusicGroup);
    return made;
  }();
  return mixer;
}

std::shared_ptr<const engine::Template> MusicTemplate() {
  static const std::shared_ptr<const engine::Template> music = [] {
    auto made = std::make_shared<engine::Template>("Music");
    engine::SceneObject& root = made->Root();
    // Music first: a copy that is not the first removes itself before anything of it sounds.
    root.Add<Music>();
    auto& source = root.Add<engine::AudioSource>();
    source.mixer = GameMixer();
    source.mixerGroup = std::string(kMusicGroup);
    source.loop = true;
    auto& director = root.Add<MusicDirector>();
    director.source = source;
    director.mixer = GameMixer();
    director.menu = Tunes().menu;
    director.run = Tunes().run;
    director.results = Tunes().results;
    return made;
  }();
  return music;
}

}  // namespace spinward
