/*
 * Mixes clips into mono samples in memory, at the rate given to the constructor. Play folds a clip
 * to mono once, keeps it under the clip's id and points the channel's voice at that copy. Render
 * then advances each sounding voice, so position and loop state carry over from one call to the
 * next.
 */
#include "engine/audio/OfflineMixer.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioClip.h"

namespace engine {

OfflineMixer::OfflineMixer(int channels, int sampleRate)
    : rate_(sampleRate), voices_(static_cast<std::size_t>(channels)) {
  assert(channels > 0 && sampleRate > 0 && "OfflineMixer: give a positive channel count and rate");
}

void OfflineMixer::Play(int channel, const AudioClip& clip, bool loop, float gain) {
  // Voices keep pointers into this map; an unordered_map leaves its elements in place when it
  // grows, so adding a clip doesn't disturb those already sounding.
  auto [found, added] = clips_.try_emplace(clip.Id());
  if (added) {
    const std::vector<float>& samples = clip.Samples();
    const auto channels = static_cast<std::size_t>(clip.Channels());
    found->second.resize(clip.FrameCount());
    for (std::size_t frame = 0; frame < clip.FrameCount(); ++frame) {
      float sum = 0.0f;
      for (std::size_t c = 0; c < channels; ++c) sum += samples[frame * channels + c];
      found->second[frame] = sum / static_cast<float>(channels);
    }
  }
  Voice& voice = voices_.at(static_cast<std::size_t>(channel));
  // The step is clip samples per output sample: a 22050 Hz clip mixed at 44100 Hz steps by 0.5, so
  // each of its samples is read twice.
  voice = {&found->second, 0.0, static_cast<double>(clip.SampleRate()) / rate_, loop, gain};
}

void OfflineMixer::SetGain(int channel, float gain) {
  voices_.at(static_cast<std::size_t>(channel)).gain = gain;
}

void OfflineMixer::Halt(int channel) {
  voices_.at(static_cast<std::size_t>(channel)) = Voice{};
}

std::vector<float> OfflineMixer::Render(std::size_t frames) {
  std::vector<float> mix(frames, 0.0f);
  for (Voice& voice : voices_) {
    if (!voice.samples) continue;
    const std::vector<float>& samples = *voice.samples;
    const double length = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < frames; ++i) {
      if (voice.position >= length) {
        // An empty clip ends here even when looped, since there is no sample to wrap back to.
        if (!voice.loop || samples.empty()) {
          voice = Voice{};
          break;
        }
        // Subtracting the length, rather than resetting to 0, keeps the fraction: position 100.5
        // in a 100-sample loop goes on at 0.5.
        voice.position -= length;
      }
      mix[i] += samples[static_cast<std::size_t>(voice.position)] * voice.gain;
      voice.position += voice.step;
    }
  }
  // Clamped only after every voice is added: two voices at 0.8 sum to 1.6 and come out as 1.
  for (float& sample : mix) sample = std::clamp(sample, -1.0f, 1.0f);
  return mix;
}

}  // namespace engine
