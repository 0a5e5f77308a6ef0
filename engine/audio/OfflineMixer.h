#pragma once
// A sound device in memory: it mixes what the audio system plays into samples when asked, as a
// sound card would, so that tests and tools can hear the game without a card. Mono at its rate;
// each channel adds its clip at the channel's gain (clips of another rate are stepped through at
// theirs, clips of several channels are averaged), and the sum is clipped to [-1, 1].

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OfflineMixer : public AudioBackend {
 public:
  explicit OfflineMixer(int channels, int sampleRate = 44100);

  int SampleRate() const { return rate_; }
  int ChannelCount() const override { return static_cast<int>(voices_.size()); }
  void Play(int channel, const AudioClip& clip, bool loop, float gain) override;
  void SetGain(int channel, float gain) override;
  void Halt(int channel) override;

  // The next `frames` samples of the mix; an effect that reaches its end frees its channel.
  std::vector<float> Render(std::size_t frames);

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;  // null: the channel is free
    double position = 0.0;                        // in the clip's own samples
    double step = 1.0;
    bool loop = false;
    float gain = 0.0f;
  };
  int rate_;
  std::vector<Voice> voices_;
  // Each clip's samples in mono, copied at its first play (by clip id, which is never reused), so
  // a clip released while it sounds still plays out.
  std::unordered_map<std::uint64_t, std::vector<float>> clips_;
};

}  // namespace engine
