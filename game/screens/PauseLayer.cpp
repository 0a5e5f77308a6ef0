/*
 * Freezes the game by setting the time scale to zero, then brings it back at once or after a
 * count-in measured in unscaled time. Pause saves the running scale and shows the panel, OnUpdate
 * waits for a press, TakeAnswer chooses between Resume and the count-in, and Resume restores the
 * saved scale. paused_ stays true through the count-in, so counting_ tells the two phases apart.
 * The static calls reach the layer through instance, which OnCreate sets.
 */
#include "game/screens/PauseLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"

namespace spinward {

void PauseLayer::OnCreate() {
  instance = engine::Ref<PauseLayer>(this);
}

void PauseLayer::OnDestroy() {
  // A scene that goes while paused must not leave the next one frozen.
  if (paused_) engine::Time::SetTimeScale(savedTimeScale_);
  paused_ = false;
  counting_ = false;
  // Another layer may have registered since, so only the one still held clears the reference.
  if (instance.Get() == this) instance.Reset();
}

void PauseLayer::Pause() {
  PauseLayer* layer = instance.Get();
  if (!layer) return;
  if (layer->paused_ && !layer->counting_) return;
  // A pause during the count-in finds the scale already 0; saving it again would make Resume leave
  // the game frozen.
  if (!layer->paused_) {
    layer->savedTimeScale_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
  }
  layer->paused_ = true;
  layer->counting_ = false;
  layer->waitForNextFrame_ = true;
  if (layer->countIn) layer->countIn->SetActive(false);
  if (layer->panel) layer->panel->SetActive(true);
}

bool PauseLayer::IsPaused() {
  return instance && instance->paused_;
}

bool PauseLayer::IsCounting() {
  return instance && instance->counting_;
}

void PauseLayer::OnUpdate() {
  if (!paused_) return;
  if (counting_) {
    countLeft_ -= engine::Time::UnscaledDeltaTime();
    if (countLeft_ <= 0.0f) {
      Resume();
    } else {
      ShowCount();
    }
    return;
  }
  if (waitForNextFrame_) {
    waitForNextFrame_ = false;
    return;
  }
  // The raw press: the backdrop has claimed it from the game.
  if (engine::Input::RawPointer().down) TakeAnswer();
}

void PauseLayer::Answer() {
  PauseLayer* layer = instance.Get();
  if (layer && layer->paused_ && !layer->counting_) layer->TakeAnswer();
}

void PauseLayer::TakeAnswer() {
  if (panel) panel->SetActive(false);
  auto manager = GameManager::Instance();
  if (!manager || manager->CurrentGameState() != GameManager::GameState::Game || !countIn) {
    Resume();
    return;
  }
  counting_ = true;
  countLeft_ = kCount * kCountSeconds;
  countIn->SetActive(true);
  ShowCount();
}

void PauseLayer::ShowCount() {
  // With 0.6 s a number, 1.3 s left gives ceil(2.17) = 3 and 1.0 s gives 2; the clamp keeps float
  // rounding at the start from showing 4.
  const int number = std::clamp(static_cast<int>(std::ceil(countLeft_ / kCountSeconds)), 1, kCount);
  if (countText) countText->text = std::to_string(number);
}

void PauseLayer::Resume() {
  paused_ = false;
  counting_ = false;
  engine::Time::SetTimeScale(savedTimeScale_);
  if (panel) panel->SetActive(false);
  if (countIn) countIn->SetActive(false);
}

}  // namespace spinward
