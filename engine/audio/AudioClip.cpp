#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextClipId{1};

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

void AddTone(const Tone& tone, int rate, std::uint32_t& noise, std::vector<float>& out) {
  const auto first = static_cast<std::size_t>(std::lround(std::max(0.0f, tone.start) * rate));
  const auto count = static_cast<std::size_t>(std::lround(std::max(0.0f, tone.duration) * rate));
  const float endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
  double phase = 0.0;  // double: a float phase drifts audibly over a second of samples
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float along = tone.duration > 0.0f ? t / tone.duration : 0.0f;
    float frequency = tone.frequency + (endFrequency - tone.frequency) * along;
    float sample = Shape(tone.waveform, static_cast<float>(phase), noise);
    out[first + i] += sample * tone.volume * EnvelopeAt(tone.envelope, t, tone.duration);
    phase += static_cast<double>(frequency) / rate;
    phase -= std::floor(phase);
  }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate),
      channels_(channels),
      id_(nextClipId++) {
  assert(sampleRate > 0 && channels > 0 && "AudioClip: give a positive sample rate and channel count");
}

float AudioClip::Length() const {
  return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_);
}

std::shared_ptr<AudioClip> AudioClip::Synthesise(std::string name, const ClipRecipe& recipe, int sampleRate) {
  float end = 0.0f;
  for (const Tone& tone : recipe.tones) end = std::max(end, tone.start + tone.duration);
  std::vector<float> samples(static_cast<std::size_t>(std::lround(end * sampleRate)), 0.0f);
  std::uint32_t noise = recipe.noiseSeed;
  for (const Tone& tone : recipe.tones) AddTone(tone, sampleRate, noise, samples);
  for (float& sample : samples) sample = std::clamp(sample, -1.0f, 1.0f);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate, 1);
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
