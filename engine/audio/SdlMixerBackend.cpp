/*
 * Plays clips through SDL_mixer. OpenSdlMixer starts SDL's audio subsystem, opens the device and
 * hands the format it actually got to the backend, which converts each clip to that format once
 * and caches the result by clip id. The backend owns the open device: destroying it stops
 * playback, frees the chunks and closes what was opened, in reverse order. Failing to open yields
 * null and a log line, and the game runs on without sound.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/QuietDriver.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

bool deviceOpen = false;  // SDL_mixer has one device per process

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend(int channels, int frequency, Uint16 format, int deviceChannels)
      : channels_(channels), frequency_(frequency), format_(format), deviceChannels_(deviceChannels) {}

  ~SdlMixerBackend() override {
    // -1 halts every channel. It comes first because a playing channel reads from the buffers
    // released below.
    Mix_HaltChannel(-1);
    for (auto& [id, cached] : chunks_) {
      // Frees only the chunk's own record; the samples belong to the cached buffer. Null marks a
      // clip that was empty or failed to convert.
      if (cached.chunk) Mix_FreeChunk(cached.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
  }

  int ChannelCount() const override { return channels_; }

  void Play(int channel, const AudioClip& clip, bool loop, float gain) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    // Set before playback starts, so the first samples don't sound at the level left by the
    // channel's previous clip.
    Mix_Volume(channel, ToVolume(gain));
    // SDL_mixer counts repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      Log::Warning("audio: cannot play '" + clip.Name() + "': " + Mix_GetError());
    }
  }

  // Converts ahead of time, so the first Play finds the chunk in the cache and doesn't pay for the
  // conversion.
  void Prepare(const AudioClip& clip) override { ChunkFor(clip); }

  void SetGain(int channel, float gain) override { Mix_Volume(channel, ToVolume(gain)); }

  void Halt(int channel) override { Mix_HaltChannel(channel); }

 private:
  struct Cached {
    std::vector<Uint8> buffer;  // the chunk points into it (Mix_QuickLoad_RAW does not copy)
    Mix_Chunk* chunk = nullptr;
  };

  // Maps a linear gain to SDL_mixer's whole steps from 0 to MIX_MAX_VOLUME (128): 0.5 gives 64,
  // and gains above 1 are held at 128.
  static int ToVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  // The clip in the device's format, converted on its first play and kept while the device is
  // open (clips are few and made once, so the cache is bounded by the game's clip set).
  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    auto found = chunks_.find(clip.Id());
    if (found != chunks_.end()) return found->second.chunk;
    // The entry is made before anything can fail, so a clip that can't be converted stays cached
    // as null: later plays return at the lookup above, without another try or another warning.
    Cached& cached = chunks_[clip.Id()];
    if (clip.Samples().empty()) return nullptr;
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, AUDIO_F32SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(),
                          format_, static_cast<Uint8>(deviceChannels_), frequency_) < 0) {
      Log::Warning("audio: cannot convert '" + clip.Name() + "': " + SDL_GetError());
      return nullptr;
    }
    const auto bytes = clip.Samples().size() * sizeof(float);
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the source. It must not be resized after the chunk is made, because the chunk points into
    // it.
    cached.buffer.resize(bytes * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(cached.buffer.data(), clip.Samples().data(), bytes);
    convert.buf = cached.buffer.data();
    convert.len = static_cast<int>(bytes);
    Uint32 length = static_cast<Uint32>(bytes);
    // When the clip already matches the device, nothing is converted and the length stays the
    // source's byte count.
    if (convert.needed) {
      if (SDL_ConvertAudio(&convert) < 0) {
        Log::Warning("audio: cannot convert '" + clip.Name() + "': " + SDL_GetError());
        return nullptr;
      }
      length = static_cast<Uint32>(convert.len_cvt);
    }
    cached.chunk = Mix_QuickLoad_RAW(cached.buffer.data(), length);
    if (!cached.chunk) Log::Warning("audio: cannot load '" + clip.Name() + "': " + Mix_GetError());
    return cached.chunk;
  }

  int channels_;
  int frequency_;
  Uint16 format_;
  int deviceChannels_;
  std::unordered_map<std::uint64_t, Cached> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixer(const AudioSettings& settings) {
  assert(!deviceOpen && "OpenSdlMixer: one audio device per process; keep a single AudioSystem");
  QuietDriverMessages();
  if (!settings.driver.empty()) {
    // The override priority makes the setting win over an SDL_AUDIODRIVER environment variable.
    // The hint matters only while the subsystem starts, so it is reset right after.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, settings.driver.c_str(), SDL_HINT_OVERRIDE);
  }
  int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!settings.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initialised < 0) {
    Log::Info(std::string("audio: no audio driver (") + SDL_GetError() + "); the game plays without sound");
    return nullptr;
  }
  if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
    Log::Info(std::string("audio: no sound device could be opened (") + Mix_GetError() +
              "); the game plays without sound");
    // Undoes the successful SDL_InitSubSystem, as no backend exists whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  int deviceChannels = 0;
  Uint16 format = 0;
  // The device may have opened with other values than those requested; clips must be converted to
  // the real ones.
  Mix_QuerySpec(&frequency, &format, &deviceChannels);
  int channels = Mix_AllocateChannels(settings.channels);
  // Set only after both opens succeeded, so a failed attempt can be followed by another.
  deviceOpen = true;
  Log::Debug("audio: opened '" + std::string(SDL_GetCurrentAudioDriver()) + "' at " +
             std::to_string(frequency) + " Hz with " + std::to_string(channels) + " channels");
  return std::make_unique<SdlMixerBackend>(channels, frequency, format, deviceChannels);
}

}  // namespace engine
