#pragma once
// The audio device and its channels, opened once for the program's run and added to the runtime
// as a frame system. Without a device (no driver, a failed open, or openDevice = false in
// headless runs) the system is silent: every play logs at debug level and returns.
//
// Levels: each sounding channel plays at clamp(volume x mixer group gain, 0, 1). The system
// re-applies the levels at the start of every frame, so a changed mixer parameter reaches
// effects and loops alike within a frame; music is an ordinary looping channel, which is why no
// separate music volume exists to forget.
//
// Synthesis: Warm queues a deferred clip, which the system then makes a slice a frame (at most
// kSynthesisBudget tone samples: under a millisecond, bench_sound_synthesis's synthesis_slice_ms)
// and converts for the device, so that neither the first frame nor the clip's first play waits for
// it. A silent system makes nothing. All of it on the game's one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ChannelAllocator.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioClip;
class AudioSource;

struct AudioSettings {
  bool openDevice = true;
  std::string driver;  // an SDL audio driver name ("dummy"); empty: SDL's choice
  int channels = 48;
  int frequency = 44100;
};

// Where a sound goes: a mixer group (no mixer: full level).
struct AudioRoute {
  std::shared_ptr<AudioMixer> mixer;
  std::string group = std::string(AudioMixer::kMaster);
};

// A sound that was started; stale once its channel has gone to another sound.
struct VoiceHandle {
  int channel = -1;
  std::uint64_t serial = 0;
};

class AudioSystem : public FrameSystem {
 public:
  // Opens the device unless asked not to; a failure is logged and leaves the system silent.
  explicit AudioSystem(const AudioSettings& settings = {});
  // Plays through `backend` (a test's fake); null is silent.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool IsSilent() const { return !backend_; }
  int ChannelCount() const;

  // An effect, overlapping whatever sounds; when all channels are busy the oldest effect yields.
  VoiceHandle PlayEffect(const AudioClip& clip, const AudioRoute& route, float volume,
                         AudioSource* source = nullptr);
  // A loop that holds its channel until stopped; its level follows the source's volume and route.
  VoiceHandle PlayLoop(const AudioClip& clip, const AudioRoute& route, float volume,
                       AudioSource* source = nullptr);
  void Stop(const VoiceHandle& voice);
  // Readies a clip for the device now rather than at its first play (no effect when silent).
  void Prepare(const AudioClip& clip);
  // Makes a deferred clip over the coming frames, then readies it (no effect when silent; a clip
  // already queued or made is not queued again).
  void Warm(std::shared_ptr<const AudioClip> clip);
  // Clips queued by Warm and not yet ready for the device.
  std::size_t WarmingCount() const { return warming_.size(); }
  // Effects (not loops) sounding now: what music ducks under.
  int EffectsSounding() const;
  bool IsPlaying(const VoiceHandle& voice) const;
  // The gain last given to a channel (0 for a free one).
  float ChannelGain(int channel) const;

  static constexpr std::size_t kSynthesisBudget = 48000;

  void BeginFrame() override;  // re-applies the mixer levels, makes a slice of the warming clips

 private:
  struct Voice {
    std::uint64_t serial = 0;
    Ref<AudioSource> source;  // a loop follows its source's volume and route while it lives
    AudioRoute route;
    bool loop = false;
    float volume = 1.0f;
    float gain = 0.0f;
  };
  VoiceHandle Start(const AudioClip& clip, const AudioRoute& route, float volume, AudioSource* source,
                    bool loop);
  static float GainOf(const Voice& voice);
  static double Now();

  std::unique_ptr<AudioBackend> backend_;
  bool toldSilent_ = false;  // a silent system says so once, not for every sound of the run
  std::unique_ptr<ChannelAllocator> channels_;
  std::vector<Voice> voices_;
  std::uint64_t nextSerial_ = 1;
  std::vector<std::shared_ptr<const AudioClip>> warming_;  // in the order asked
};

}  // namespace engine
