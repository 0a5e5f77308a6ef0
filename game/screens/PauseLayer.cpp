#include "game/screens/PauseLayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace spinward {

void PauseLayer::OnCreate() {
  instance = engine::Ref<PauseLayer>(this);
}

void PauseLayer::OnDestroy() {
  // A scene that goes while paused must not leave the next one frozen.
  if (paused_) engine::Time::SetTimeScale(savedTimeScale_);
  paused_ = false;
  if (instance.Get() == this) instance.Reset();
}

void PauseLayer::Pause() {
  PauseLayer* layer = instance.Get();
  if (!layer || layer->paused_) return;
  layer->paused_ = true;
  layer->waitForNextFrame_ = true;
  layer->savedTimeScale_ = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0.0f);
  if (layer->panel) layer->panel->SetActive(true);
}

bool PauseLayer::IsPaused() {
  return instance && instance->paused_;
}

void PauseLayer::OnUpdate() {
  if (!paused_) return;
  if (waitForNextFrame_) {
    waitForNextFrame_ = false;
    return;
  }
  // The raw press: the backdrop has claimed it from the game.
  if (engine::Input::RawPointer().down) Resume();
}

void PauseLayer::Resume() {
  paused_ = false;
  engine::Time::SetTimeScale(savedTimeScale_);
  if (panel) panel->SetActive(false);
}

}  // namespace spinward
