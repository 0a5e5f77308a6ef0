/*
 * Turns play requests into channel claims and keeps one voice record per channel, at the same
 * index as the allocator's slot. Start claims a channel, fills its voice and hands the clip to the
 * backend; the handle it returns pairs channel with serial, so later calls can tell whether the
 * sound is still theirs. BeginFrame advances the warming queue, then refreshes gains. With no
 * backend there is no allocator either, so methods test for that before touching channels.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(const AudioSettings& settings)
    : AudioSystem(settings.openDevice ? OpenSdlMixer(settings) : nullptr) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) return;
  channels_ = std::make_unique<ChannelAllocator>(backend_->ChannelCount());
  voices_.resize(static_cast<std::size_t>(backend_->ChannelCount()));
}

AudioSystem::~AudioSystem() {
  // Sources look the system up through the runtime; a runtime that outlives it must not find it.
  if (Runtime::Exists()) Runtime::Current().RemoveSystem(*this);
}

int AudioSystem::ChannelCount() const {
  return channels_ ? channels_->ChannelCount() : 0;
}

VoiceHandle AudioSystem::PlayEffect(const AudioClip& clip, const AudioRoute& route, float volume,
                                    AudioSource* source) {
  return Start(clip, route, volume, source, false);
}

VoiceHandle AudioSystem::PlayLoop(const AudioClip& clip, const AudioRoute& route, float volume,
                                  AudioSource* source) {
  return Start(clip, route, volume, source, true);
}

VoiceHandle AudioSystem::Start(const AudioClip& clip, const AudioRoute& route, float volume,
                               AudioSource* source, bool loop) {
  if (!backend_) {
    if (!toldSilent_) Log::Debug("audio: silent, '" + clip.Name() + "' not played, nor any sound after it");
    toldSilent_ = true;
    return {};
  }
  double now = Now();
  // An effect's channel is held for the clip's length by the clock, without asking the device: a
  // 0.5 s clip started at 10.0 holds it until 10.5. A deferred clip knows its length before its
  // samples exist.
  int channel = loop ? channels_->ClaimLoop(now) : channels_->ClaimEffect(now, clip.Length());
  if (channel < 0) {
    Log::Warning("audio: every channel holds a loop; '" + clip.Name() + "' not played");
    return {};
  }
  Voice& voice = voices_[static_cast<std::size_t>(channel)];
  // A fresh serial makes any handle to the channel's previous sound stale, including an effect
  // that has just been displaced.
  voice.serial = nextSerial_++;
  voice.source = source;
  voice.loop = loop;
  voice.route = route;
  voice.volume = volume;
  // GainOf reads the loop flag, source, route and volume, so these must be set first.
  voice.gain = GainOf(voice);
  backend_->Play(channel, clip, loop, voice.gain);
  return {channel, voice.serial};
}

void AudioSystem::Prepare(const AudioClip& clip) {
  if (backend_) backend_->Prepare(clip);
}

void AudioSystem::Warm(std::shared_ptr<const AudioClip> clip) {
  if (!backend_ || !clip) return;
  for (const auto& queued : warming_) {
    if (queued == clip) return;
  }
  // A clip that is already whole skips the queue and is converted at once.
  if (clip->Ready()) {
    backend_->Prepare(*clip);
    return;
  }
  warming_.push_back(std::move(clip));
}

int AudioSystem::EffectsSounding() const {
  return channels_ ? channels_->EffectCount(Now()) : 0;
}

void AudioSystem::Stop(const VoiceHandle& handle) {
  if (!backend_ || handle.channel < 0 || handle.channel >= ChannelCount()) return;
  Voice& voice = voices_[static_cast<std::size_t>(handle.channel)];
  if (voice.serial != handle.serial) return;  // the channel already went to another sound
  backend_->Halt(handle.channel);
  channels_->Release(handle.channel);
  // Resetting the voice returns its serial to 0, so old handles stop matching and BeginFrame skips
  // the channel; it also lets go of the route's mixer.
  voice = Voice{};
}

bool AudioSystem::IsPlaying(const VoiceHandle& handle) const {
  if (!backend_ || handle.channel < 0 || handle.channel >= ChannelCount()) return false;
  // The serial alone is not enough: an effect that ran out keeps its serial until the channel is
  // claimed again.
  return voices_[static_cast<std::size_t>(handle.channel)].serial == handle.serial &&
         channels_->IsBusy(handle.channel, Now());
}

float AudioSystem::ChannelGain(int channel) const {
  if (!backend_ || channel < 0 || channel >= ChannelCount()) return 0.0f;
  return channels_->IsBusy(channel, Now()) ? voices_[static_cast<std::size_t>(channel)].gain : 0.0f;
}

void AudioSystem::BeginFrame() {
  if (!backend_) return;
  // Only the front clip advances in a frame. A single-tone clip of 44100 samples leaves 3900 of
  // the 48000 budget for clipping, so it returns false on the first frame and is finished on the
  // second.
  if (!warming_.empty() && warming_.front()->SynthesiseSome(kSynthesisBudget)) {
    backend_->Prepare(*warming_.front());
    warming_.erase(warming_.begin());
  }
  double now = Now();
  for (int channel = 0; channel < ChannelCount(); ++channel) {
    Voice& voice = voices_[static_cast<std::size_t>(channel)];
    if (voice.serial == 0 || !channels_->IsBusy(channel, now)) continue;
    float gain = GainOf(voice);
    // The backend is called only when the gain differs from the one last sent.
    if (gain != voice.gain) {
      voice.gain = gain;
      backend_->SetGain(channel, gain);
    }
  }
}

float AudioSystem::GainOf(const Voice& voice) {
  float volume = voice.volume;
  const AudioMixer* mixer = voice.route.mixer.get();
  std::string_view group = voice.route.group;
  // A loop reads its source's current volume, mixer and group while that source lives, then falls
  // back to the values copied at Start. An effect uses the copied values throughout, though its
  // mixer's levels are still read live.
  if (const AudioSource* source = voice.loop ? voice.source.Get() : nullptr) {
    volume = source->volume;
    mixer = source->mixer.get();
    group = source->mixerGroup;
  }
  float groupGain = mixer ? mixer->GroupGain(group) : 1.0f;
  // A volume of 1.5 through a group gain of 0.5 plays at 0.75; at full group gain it is held to 1.
  return std::clamp(volume * groupGain, 0.0f, 1.0f);
}

double AudioSystem::Now() {
  // Sound plays in real time: a paused game (time scale 0) still lets effects run out.
  return Runtime::Exists() ? Runtime::Current().GetTime().unscaledTime : 0.0;
}

}  // namespace engine
