/*
 * Passes a scene object's requests to the audio system, which is looked up on each call rather
 * than stored. Only the voice begun by Play is remembered; Stop, IsPlaying and OnDisable act on
 * that handle alone.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

AudioSystem* AudioSource::System() const {
  return Runtime::Exists() ? Runtime::Current().GetSystem<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
  AudioSystem* system = System();
  if (!clip) {
    Log::Warning("AudioSource on '" + Owner().Name() + "': Play with no clip");
    return;
  }
  if (!system) {
    Log::Debug("audio: no audio system, '" + clip->Name() + "' not played");
    return;
  }
  // Stopping first frees the old channel for the new claim. A handle that was never set, or whose
  // channel went to another sound, makes this a no-op.
  system->Stop(playing_.voice);
  playing_.voice = loop ? system->PlayLoop(*clip, Route(), volume, this)
                        : system->PlayEffect(*clip, Route(), volume, this);
}

void AudioSource::Stop() {
  if (AudioSystem* system = System()) system->Stop(playing_.voice);
  playing_.voice = {};
}

bool AudioSource::IsPlaying() const {
  AudioSystem* system = System();
  return system && system->IsPlaying(playing_.voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& effect, float volumeScale) {
  if (!effect) {
    Log::Warning("AudioSource on '" + Owner().Name() + "': PlayOneShot with no clip");
    return;
  }
  AudioSystem* system = System();
  if (!system) {
    Log::Debug("audio: no audio system, '" + effect->Name() + "' not played");
    return;
  }
  // The returned handle is dropped, which is why a later Stop cannot cut a one-shot short.
  system->PlayEffect(*effect, Route(), volume * volumeScale, this);
}

void AudioSource::OnEnable() {
  // A copy that is being removed again at once (a second music object) stays quiet.
  if (playOnEnable && !Owner().IsBeingDestroyed()) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
