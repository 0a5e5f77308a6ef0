#pragma once
// A device that records what the audio system asks of it: the clip and gain on every channel.

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace testing_support {

class FakeBackend : public engine::AudioBackend {
 public:
  struct Channel {
    std::string clip;  // empty: halted or never used
    bool loop = false;
    float gain = 0.0f;
  };

  explicit FakeBackend(int channels, std::vector<Channel>* record) : record_(record) {
    record_->assign(static_cast<std::size_t>(channels), Channel{});
  }
  int ChannelCount() const override { return static_cast<int>(record_->size()); }
  void Play(int channel, const engine::AudioClip& clip, bool loop, float gain) override {
    At(channel) = {clip.Name(), loop, gain};
  }
  void SetGain(int channel, float gain) override { At(channel).gain = gain; }
  void Halt(int channel) override { At(channel) = {}; }

 private:
  Channel& At(int channel) { return (*record_)[static_cast<std::size_t>(channel)]; }
  std::vector<Channel>* record_;  // owned by the test, so it outlives the system that owns us
};

}  // namespace testing_support
