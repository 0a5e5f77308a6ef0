#pragma once
// The audio system's door to a sound device: play a clip on a numbered channel, set a channel's
// gain, halt it. SDL_mixer is the real one (SdlMixerBackend.cpp); tests pass a recording fake.

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int ChannelCount() const = 0;
  // Converts a clip for the device ahead of its first play (a long music clip takes a moment).
  virtual void Prepare(const AudioClip& /*clip*/) {}
  // Starts `clip` on `channel` (replacing what plays there) at `gain` in [0, 1].
  virtual void Play(int channel, const AudioClip& clip, bool loop, float gain) = 0;
  virtual void SetGain(int channel, float gain) = 0;
  virtual void Halt(int channel) = 0;
};

}  // namespace engine
