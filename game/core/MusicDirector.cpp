/*
 * Each frame works out which tune the game's state calls for and steers one audio source towards
 * it. A change passes through silence: the old tune fades out and is stopped, then the new one
 * starts at volume zero and fades in. Ducking runs beside this on the mixer and leaves the fade
 * alone, so the two can overlap.
 */
#include "game/core/MusicDirector.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/screens/RunEnding.h"

namespace spinward {

MusicDirector::Mood MusicDirector::MoodNow() {
  // Asked before the manager, so the silence of a run's ending wins over whatever state the
  // manager reports.
  if (RunEnding::Holding()) return Mood::None;
  auto manager = GameManager::Instance();
  if (!manager) return Mood::Menu;  // the loading screen, or between two attempts
  switch (manager->CurrentGameState()) {
    case GameManager::GameState::Game: return Mood::Run;
    case GameManager::GameState::GameOver: return Mood::Results;
    case GameManager::GameState::Menu:
    case GameManager::GameState::Waiting:
    default: return Mood::Menu;
  }
}

const std::shared_ptr<engine::AudioClip>& MusicDirector::ClipFor(Mood mood) const {
  // Static because the function returns a reference, which a local would leave dangling.
  static const std::shared_ptr<engine::AudioClip> none;
  switch (mood) {
    case Mood::Menu: return menu;
    case Mood::Run: return run;
    case Mood::Results: return results;
    case Mood::None:
    default: return none;
  }
}

void MusicDirector::OnUpdate() {
  engine::AudioSystem* audio =
      engine::Runtime::Exists() ? engine::Runtime::Current().GetSystem<engine::AudioSystem>() : nullptr;
  if (!audio || audio->IsSilent() || !source) return;
  const Mood wanted = MoodNow();
  if (!warmed_) {
    // The tune wanted now first: the others are made while it plays.
    audio->Warm(ClipFor(wanted == Mood::None ? Mood::Menu : wanted));
    for (Mood mood : {Mood::Menu, Mood::Run, Mood::Results}) audio->Warm(ClipFor(mood));
    warmed_ = true;
  }
  const float dt = engine::Time::UnscaledDeltaTime();
  // At 0.5 seconds a 0.016 second frame moves the fade by 0.032; a fadeSeconds of zero or less
  // completes it in one frame and avoids the division.
  const float fadeStep = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  if (wanted != playing_) {
    fade_ = std::max(0.0f, fade_ - fadeStep);
    // A source that is not playing has nothing to fade, so the change is immediate. Only playing_
    // moves on here; the branch below starts the tune on a later frame.
    if (fade_ <= 0.0f || !source->IsPlaying()) {
      source->Stop();
      playing_ = wanted;
      fade_ = 0.0f;
    }
  } else if (playing_ != Mood::None && !source->IsPlaying()) {
    const std::shared_ptr<engine::AudioClip>& clip = ClipFor(playing_);
    // Until the clip is ready this branch is tried again each frame, in silence.
    if (clip && clip->Ready()) {
      source->clip = clip;
      source->loop = true;
      source->volume = 0.0f;
      source->Play();
      fade_ = 0.0f;
    }
  } else if (source->IsPlaying()) {
    fade_ = std::min(1.0f, fade_ + fadeStep);
  }
  source->volume = level * fade_;

  if (mixer) {
    // Down at once when an effect starts, back up gently once none sounds.
    if (audio->EffectsSounding() > 0) {
      duck_ = kDuckDecibels;
    } else if (duck_ < 0.0f) {
      // Recovery is linear: 9 dB over 0.4 seconds is 0.36 dB in a 0.016 second frame. With no
      // recovery time, -duck_ returns it to 0 in one step.
      const float rise = duckRecoverSeconds > 0.0f ? -kDuckDecibels * dt / duckRecoverSeconds : -duck_;
      duck_ = std::min(0.0f, duck_ + rise);
    }
    mixer->SetFloat("music_duck", duck_);
  }
}

}  // namespace spinward
