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

Tone MakeTone(Waveform wave, float from, float to, float start, float duration, float volume) {
  Tone tone;
  tone.waveform = wave;
  tone.frequency = from;
  tone.endFrequency = to;
  tone.start = start;
  tone.duration = duration;
  tone.volume = volume;
  tone.envelope = {0.004f, duration * 0.3f, 0.5f, duration * 0.5f};
  return tone;
}

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, std::initializer_list<Tone> tones) {
  ClipRecipe recipe;
  recipe.tones = tones;
  return engine::AudioClip::Synthesise(name, recipe);
}

// Rising notes, each overlapping the next a little.
std::shared_ptr<engine::AudioClip> Arpeggio(const char* name, Waveform wave,
                                            std::initializer_list<float> notes, float step, float volume) {
  ClipRecipe recipe;
  float start = 0.0f;
  for (float note : notes) {
    Tone tone = MakeTone(wave, note, 0.0f, start, step * 1.8f, volume);
    tone.envelope = {0.005f, 0.05f, 0.6f, step};
    recipe.tones.push_back(tone);
    start += step;
  }
  return engine::AudioClip::Synthesise(name, recipe);
}

std::shared_ptr<engine::AudioClip> Crash() {
  Tone noise = MakeTone(Waveform::Noise, 440.0f, 0.0f, 0.0f, 0.35f, 0.45f);
  noise.envelope = {0.002f, 0.1f, 0.3f, 0.2f};
  Tone drop = MakeTone(Waveform::Saw, 320.0f, 70.0f, 0.0f, 0.45f, 0.35f);
  drop.envelope = {0.004f, 0.1f, 0.6f, 0.25f};
  return Clip("lost", {noise, drop});
}

}  // namespace

std::vector<std::shared_ptr<engine::AudioClip>> CollectClips() {
  // A pentatonic climb, so any two cuts in a row sound well together.
  constexpr float kSemitones[] = {0.0f, 2.0f, 4.0f, 7.0f, 9.0f};
  static_assert(std::size(kSemitones) == GameManager::kMaxBonus);
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (std::size_t i = 0; i < std::size(kSemitones); ++i) {
    const float pitch = std::exp2(kSemitones[i] / 12.0f);
    clips.push_back(Clip("collect_" + std::to_string(i + 1),
                         {MakeTone(Waveform::Triangle, 620.0f * pitch, 1240.0f * pitch, 0.0f, 0.09f, 0.35f),
                          MakeTone(Waveform::Sine, 1240.0f * pitch, 0.0f, 0.02f, 0.06f, 0.12f)}));
  }
  return clips;
}

SoundManager& AddSounds(engine::Scene& scene) {
  engine::SceneObject& object = scene.Create("Sound Manager");
  const std::shared_ptr<engine::AudioMixer> mixer = GameMixer();
  auto& source = object.Add<engine::AudioSource>();
  source.mixer = mixer;
  auto& sounds = object.Add<SoundManager>();
  sounds.mainMixer = mixer;
  sounds.audioSource = source;
  sounds.click = Clip("click", {MakeTone(Waveform::Sine, 880.0f, 660.0f, 0.0f, 0.06f, 0.4f)});
  sounds.collectByBonus = CollectClips();
  sounds.collect = sounds.collectByBonus.front();
  sounds.win =
      Arpeggio("win", Waveform::Triangle, {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f}, 0.09f, 0.5f);
  sounds.lost = Crash();
  // A bright two-note chime.
  sounds.coin = Clip("coin", {MakeTone(Waveform::Square, 987.77f, 0.0f, 0.0f, 0.07f, 0.16f),
                              MakeTone(Waveform::Square, 1318.5f, 0.0f, 0.06f, 0.16f, 0.16f)});
  // A wooden thump, then a sparkle.
  sounds.chest = Clip("chest", {MakeTone(Waveform::Sine, 180.0f, 90.0f, 0.0f, 0.12f, 0.5f),
                                MakeTone(Waveform::Noise, 440.0f, 0.0f, 0.0f, 0.05f, 0.15f),
                                MakeTone(Waveform::Triangle, 1046.5f, 0.0f, 0.1f, 0.1f, 0.3f),
                                MakeTone(Waveform::Triangle, 1318.5f, 0.0f, 0.16f, 0.1f, 0.3f),
                                MakeTone(Waveform::Triangle, 1568.0f, 0.0f, 0.22f, 0.2f, 0.3f)});
  return sounds;
}

}  // namespace spinward
