#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextClipId{1};
std::atomic<std::uint64_t> synthesised{0};

float EnvelopeAt(const Envelope& e, float t, float duration) {
  float level;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0f + (e.sustain - 1.0f) * ((t - e.attack) / e.decay);
  } else {
    level = e.sustain;
  }
  float untilEnd = duration - t;
  if (untilEnd < e.release) level *= std::max(0.0f, untilEnd / e.release);
  return level;
}

// One period's shape at `phase` in [0, 1).
float Shape(Waveform waveform, float phase, std::uint32_t& noise) {
  switch (waveform) {
    case Waveform::Sine: return std::sin(2.0f * std::numbers::pi_v<float> * phase);
    case Waveform::Square: return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Waveform::Saw: return 2.0f * phase - 1.0f;
    case Waveform::Noise:
      noise = noise * 1664525u + 1013904223u;
      return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0.0f;
}

std::size_t SampleCount(float seconds, int rate) {
  return static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(rate)));
}

std::size_t LengthOf(const ClipRecipe& recipe, int rate) {
  if (recipe.loopLength > 0.0f) return SampleCount(recipe.loopLength, rate);
  float end = 0.0f;
  for (const Tone& tone : recipe.tones) end = std::max(end, tone.start + tone.duration);
  return SampleCount(end, rate);
}

}  // namespace

// Where a synthesis stands: tones are made one after another, each in as many slices as the
// budgets ask, so a clip made in slices is sample for sample the clip made at once (the noise
// generator and each tone's phase carry over from slice to slice).
struct AudioClip::Pending {
  ClipRecipe recipe;
  std::size_t tone = 0;    // the tone being made
  std::size_t sample = 0;  // its next sample
  double phase = 0.0;      // double: a float phase drifts audibly over a second of samples
  std::uint32_t noise = 1;
  std::size_t clipped = 0;  // samples clipped to [-1, 1] once every tone is in
};

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(0),
      id_(nextClipId++) {
  assert(sampleRate > 0 && channels > 0 && "AudioClip: give a positive sample rate and channel count");
  frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, ClipRecipe recipe, int sampleRate)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(1),
      frames_(LengthOf(recipe, sampleRate)),
      id_(nextClipId++),
      pending_(std::make_unique<Pending>()) {
  assert(sampleRate > 0 && "AudioClip: give a positive sample rate");
  pending_->noise = recipe.noiseSeed;
  pending_->recipe = std::move(recipe);
}

AudioClip::~AudioClip() = default;

float AudioClip::Length() const {
  return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_);
}

const std::vector<float>& AudioClip::Samples() const {
  while (!SynthesiseSome(std::numeric_limits<std::size_t>::max())) {
  }
  return samples_;
}

bool AudioClip::SynthesiseSome(std::size_t budget) const {
  if (!pending_) return true;
  Pending& at = *pending_;
  const std::vector<Tone>& tones = at.recipe.tones;
  if (samples_.size() != frames_) samples_.assign(frames_, 0.0f);
  const bool wraps = at.recipe.loopLength > 0.0f && frames_ > 0;
  const int rate = sampleRate_;
  while (budget > 0 && at.tone < tones.size()) {
    const Tone& tone = tones[at.tone];
    const std::size_t first = SampleCount(tone.start, rate);
    std::size_t count = SampleCount(tone.duration, rate);
    // A clip that does not loop ends where its length says; a looping one wraps the rest round.
    if (!wraps) count = std::min(count, frames_ > first ? frames_ - first : 0);
    const float endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
    const std::size_t stop = std::min(count, at.sample + budget);
    for (std::size_t i = at.sample; i < stop; ++i) {
      const std::size_t index = (first + i) % frames_;
      float t = static_cast<float>(i) / static_cast<float>(rate);
      float along = tone.duration > 0.0f ? t / tone.duration : 0.0f;
      float frequency = tone.frequency + (endFrequency - tone.frequency) * along;
      float sample = Shape(tone.waveform, static_cast<float>(at.phase), at.noise);
      samples_[index] += sample * tone.volume * EnvelopeAt(tone.envelope, t, tone.duration);
      at.phase += static_cast<double>(frequency) / rate;
      at.phase -= std::floor(at.phase);
    }
    synthesised += stop - at.sample;
    budget -= std::min(budget, stop - at.sample);
    at.sample = stop;
    if (at.sample >= count) {
      ++at.tone;
      at.sample = 0;
      at.phase = 0.0;
    }
  }
  if (at.tone < tones.size()) return false;
  // The sum is clipped once every tone is in, within the same budget: a long clip's last slice
  // costs no more than the others.
  const std::size_t end = std::min(frames_, at.clipped + std::max<std::size_t>(budget, 1));
  for (std::size_t i = at.clipped; i < end; ++i) samples_[i] = std::clamp(samples_[i], -1.0f, 1.0f);
  at.clipped = end;
  if (at.clipped < frames_) return false;
  pending_.reset();
  return true;
}

std::uint64_t AudioClip::SynthesisedSamples() {
  return synthesised.load();
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, ClipRecipe recipe, int sampleRate) {
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(recipe), sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::Synthesise(std::string name, const ClipRecipe& recipe, int sampleRate) {
  std::shared_ptr<AudioClip> clip = Deferred(std::move(name), recipe, sampleRate);
  clip->Samples();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  // SDL's own reader and converter need no open device, so a clip's length and any error in the
  // file are known at load time, also in headless runs.
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
    Log::Error("audio: cannot read WAV '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) <
      0) {
    Log::Error("audio: cannot convert WAV '" + path + "': " + SDL_GetError());
    SDL_FreeWAV(data);
    return nullptr;
  }
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
  std::copy(data, data + length, buffer.begin());
  SDL_FreeWAV(data);
  convert.buf = buffer.data();
  convert.len = static_cast<int>(length);
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
    Log::Error("audio: cannot convert WAV '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  const std::size_t bytes = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
  std::string name = path.substr(path.find_last_of('/') + 1);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), wav.freq, wav.channels);
}

}  // namespace engine
