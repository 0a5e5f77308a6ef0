/*
 * Builds the gameplay effects as recipes of simple tones, each with a waveform, pitches, a start
 * time, a length and a volume. The tone helpers feed recipes into deferred clips, and one
 * function-local static set keeps those clips for the rest of the run. Attaching sounds to a scene
 * therefore only shares pointers to clips that exist already, so a second scene gets the same clip
 * objects as the first. The list of cut clips is also readable on its own, without a scene.
 */
#include "game/scenes/GameSounds.h"

#include <cmath>
#include <initializer_list>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/scenes/ShopScreens.h"

namespace spinward {
namespace {

using engine::ClipRecipe;
using engine::Tone;
using engine::Waveform;

// Two of the envelope's times scale with the duration, so short and long tones keep a similar
// shape: a 0.09 s tone gets 0.027 s and 0.045 s. The first stays at 0.004 s whatever the length.
// Callers that need another contour overwrite `envelope` afterwards.
Tone MakeTone(Waveform wave, float from, float to, float start, float duration, float volume) {
  return {.waveform = wave,
          .frequency = from,
          .endFrequency = to,
          .start = start,
          .duration = duration,
          .volume = volume,
          .envelope = {0.004f, duration * 0.3f, 0.5f, duration * 0.5f}};
}

// The tones are copied into the recipe because an initializer list's storage ends with the calling
// expression, while a deferred clip needs its recipe later.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, std::initializer_list<Tone> tones) {
  ClipRecipe recipe;
  recipe.tones = tones;
  return engine::AudioClip::Deferred(name, std::move(recipe));
}

// The finish: a quick climb, then the chord it lands on, held and fading (about a second).
std::shared_ptr<engine::AudioClip> Jingle() {
  ClipRecipe recipe;
  const float climb[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  float start = 0.0f;
  for (float note : climb) {
    // Notes start 0.09 s apart but last 0.16 s, so each overlaps the next by 0.07 s and the climb
    // sounds joined.
    Tone tone = MakeTone(Waveform::Triangle, note, 0.0f, start, 0.16f, 0.45f);
    tone.envelope = {0.004f, 0.04f, 0.6f, 0.08f};
    recipe.tones.push_back(tone);
    start += 0.09f;
  }
  // After four steps `start` is 0.36 and no longer advances, so these notes sound together and end
  // at 1.11 s. The last one repeats the climb's first pitch, an octave below 1046.5, to give the
  // chord a bass.
  for (float note : {1046.5f, 1318.5f, 1568.0f, 523.25f}) {
    Tone tone = MakeTone(Waveform::Triangle, note, 0.0f, start, 0.75f, 0.3f);
    tone.envelope = {0.006f, 0.15f, 0.5f, 0.5f};
    recipe.tones.push_back(tone);
  }
  Tone sparkle = MakeTone(Waveform::Sine, 2093.0f, 2637.0f, start, 0.3f, 0.12f);
  recipe.tones.push_back(sparkle);
  return engine::AudioClip::Deferred("win", std::move(recipe));
}

// The break: a low thump that drops under a burst of noise and a falling growl, heavier than any
// cut.
std::shared_ptr<engine::AudioClip> Crash() {
  Tone thump = MakeTone(Waveform::Sine, 150.0f, 38.0f, 0.0f, 0.32f, 0.9f);
  thump.envelope = {0.002f, 0.08f, 0.5f, 0.18f};
  Tone noise = MakeTone(Waveform::Noise, 440.0f, 0.0f, 0.0f, 0.4f, 0.5f);
  noise.envelope = {0.001f, 0.06f, 0.3f, 0.3f};
  // Starts 0.02 s after the thump and the noise and outlasts both, ending at 0.57 s, so it forms
  // the tail of the sound.
  Tone drop = MakeTone(Waveform::Saw, 220.0f, 45.0f, 0.02f, 0.55f, 0.35f);
  drop.envelope = {0.004f, 0.1f, 0.6f, 0.3f};
  return Clip("lost", {thump, noise, drop});
}

struct Effects {
  std::shared_ptr<engine::AudioClip> click, win, lost, coin, chest, key, purchase, denied;
  std::vector<std::shared_ptr<engine::AudioClip>> collect;
};

// The static is filled on the first call and initialised once even if threads race. The returned
// reference stays valid until the program exits.
const Effects& GameEffects() {
  static const Effects effects = [] {
    Effects made;
    // A pentatonic climb, so any two cuts in a row sound well together.
    constexpr float kSemitones[] = {0.0f, 2.0f, 4.0f, 7.0f, 9.0f};
    // Ties the list to the bonus cap: the clip for bonus n sits at index n - 1. Raising the cap
    // without adding a semitone here stops the build instead of leaving a bonus without a clip.
    static_assert(std::size(kSemitones) == GameManager::kMaxBonus);
    for (std::size_t i = 0; i < std::size(kSemitones); ++i) {
      // Twelve semitones double the frequency. The fourth step, 7 semitones, gives about 1.498, so
      // its main tone glides from about 929 Hz to 1858 Hz.
      const float pitch = std::exp2(kSemitones[i] / 12.0f);
      made.collect.push_back(
          Clip("collect_" + std::to_string(i + 1),
               {MakeTone(Waveform::Triangle, 620.0f * pitch, 1240.0f * pitch, 0.0f, 0.09f, 0.35f),
                MakeTone(Waveform::Sine, 1240.0f * pitch, 0.0f, 0.02f, 0.06f, 0.12f)}));
    }
    made.click = Clip("click", {MakeTone(Waveform::Sine, 880.0f, 660.0f, 0.0f, 0.06f, 0.4f)});
    made.win = Jingle();
    made.lost = Crash();
    // A bright two-note chime.
    made.coin = Clip("coin", {MakeTone(Waveform::Square, 987.77f, 0.0f, 0.0f, 0.07f, 0.16f),
                              MakeTone(Waveform::Square, 1318.5f, 0.0f, 0.06f, 0.16f, 0.16f)});
    // A wooden thump, then a sparkle.
    made.chest = Clip("chest", {MakeTone(Waveform::Sine, 180.0f, 90.0f, 0.0f, 0.12f, 0.5f),
                                MakeTone(Waveform::Noise, 440.0f, 0.0f, 0.0f, 0.05f, 0.15f),
                                MakeTone(Waveform::Triangle, 1046.5f, 0.0f, 0.1f, 0.1f, 0.3f),
                                MakeTone(Waveform::Triangle, 1318.5f, 0.0f, 0.16f, 0.1f, 0.3f),
                                MakeTone(Waveform::Triangle, 1568.0f, 0.0f, 0.22f, 0.2f, 0.3f)});
    // A key: a metallic jingle, two high bells a fifth apart with a quick shimmer.
    made.key = Clip("key", {MakeTone(Waveform::Sine, 1760.0f, 0.0f, 0.0f, 0.18f, 0.3f),
                            MakeTone(Waveform::Sine, 2637.0f, 0.0f, 0.07f, 0.25f, 0.25f),
                            MakeTone(Waveform::Square, 3520.0f, 3950.0f, 0.0f, 0.05f, 0.05f)});
    // A purchase: a cash-register ring, a rising major third over a low tap.
    made.purchase = Clip("purchase", {MakeTone(Waveform::Triangle, 120.0f, 80.0f, 0.0f, 0.08f, 0.4f),
                                      MakeTone(Waveform::Square, 1318.5f, 0.0f, 0.03f, 0.12f, 0.14f),
                                      MakeTone(Waveform::Square, 1661.2f, 0.0f, 0.12f, 0.3f, 0.14f)});
    // A denied press: two low buzzes falling, unmistakably "no".
    made.denied = Clip("denied", {MakeTone(Waveform::Square, 196.0f, 185.0f, 0.0f, 0.09f, 0.2f),
                                  MakeTone(Waveform::Square, 155.6f, 146.8f, 0.11f, 0.14f, 0.2f)});
    return made;
  }();
  return effects;
}

}  // namespace

const std::vector<std::shared_ptr<engine::AudioClip>>& CollectClips() {
  return GameEffects().collect;
}

// Creates a new object on each call, so call it once per scene. The source gets its mixer and
// group before the manager is given it.
SoundManager& AddSounds(engine::Scene& scene) {
  engine::SceneObject& object = scene.Create("Sound Manager");
  const std::shared_ptr<engine::AudioMixer> mixer = GameMixer();
  auto& source = object.Add<engine::AudioSource>();
  source.mixer = mixer;
  source.mixerGroup = std::string(kEffectsGroup);
  auto& sounds = object.Add<SoundManager>();
  const Effects& effects = GameEffects();
  sounds.mainMixer = mixer;
  sounds.audioSource = source;
  sounds.click = effects.click;
  sounds.collectByBonus = effects.collect;
  // The single cut clip is the one for bonus 1. The list can't be empty here, since it is filled
  // from a non-empty array.
  sounds.collect = effects.collect.front();
  sounds.win = effects.win;
  sounds.lost = effects.lost;
  sounds.coin = effects.coin;
  sounds.chest = effects.chest;
  sounds.key = effects.key;
  sounds.purchase = effects.purchase;
  sounds.denied = effects.denied;
  return sounds;
}

}  // namespace spinward
