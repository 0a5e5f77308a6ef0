#include "game/screens/RunEnding.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/core/StoredValues.h"
#include "game/core/Strings.h"
#include "game/screens/PauseLayer.h"

namespace spinward {
namespace {

constexpr float kPopSeconds = 0.2f;
constexpr float kSettleSeconds = 0.15f;

void HoldAdverts(bool hold) {
  if (auto services = ServicesManager::Instance()) services->HoldAdverts(hold);
}

}  // namespace

void RunEnding::OnCreate() {
  instance = engine::Ref<RunEnding>(this);
  if (layer) layer->SetActive(false);
}

void RunEnding::OnDestroy() {
  // A scene that goes mid-moment must not leave the next one slowed, frozen or without adverts.
  if (holding_) End();
  if (instance.Get() == this) instance.Reset();
}

void RunEnding::Begin(bool won) {
  RunEnding* ending = instance.Get();
  auto manager = GameManager::Instance();
  if (!ending || !ending->layer || ending->holding_ || !manager ||
      manager->CurrentGameState() != GameManager::GameState::Game) {
    return;
  }
  ending->Start(won, manager->Level());
}

bool RunEnding::Holding() {
  return instance && instance->holding_;
}

void RunEnding::Start(bool won, int level) {
  holding_ = true;
  won_ = won;
  elapsed_ = 0.0f;
  startFrame_ = engine::Time::FrameCount();
  heldScales_.clear();
  for (auto& object : held) {
    heldScales_.push_back(object ? object->transform.LocalScale() : engine::vec3(1.0f));
    if (object) object->transform.SetLocalScale(engine::vec3(0.0f));
  }
  layer->SetActive(true);
  if (banner) banner->SetActive(won);
  if (bannerText) bannerText->text = strings::Format("ending.level_complete", level);
  HoldAdverts(true);
  if (won) {
    slowed_ = !stored::ReducedMotion();
    if (slowed_) engine::Time::SetTimeScale(kSlowScale);
  } else {
    Freeze(true);
  }
}

void RunEnding::Freeze(bool on) {
  if (on == freezing_) return;
  freezing_ = on;
  on ? engine::Time::HoldPause() : engine::Time::ReleasePause();
}

void RunEnding::OnUpdate() {
  if (!holding_ || PauseLayer::IsPaused()) return;
  elapsed_ += engine::Time::UnscaledDeltaTime();
  if (won_) {
    if (slowed_) {
      // Eases back: slow at first, then quicker to full pace.
      const float t = std::min(elapsed_ / kSlowSeconds, 1.0f);
      engine::Time::SetTimeScale(kSlowScale + (1.0f - kSlowScale) * t * t);
    }
    if (banner) {
      // Pops in a little larger than it settles.
      const float scale =
          elapsed_ < kPopSeconds
              ? 0.6f + 0.6f * elapsed_ / kPopSeconds
              : 1.0f + 0.2f * std::max(0.0f, 1.0f - (elapsed_ - kPopSeconds) / kSettleSeconds);
      banner->transform.SetLocalScale(engine::vec3(scale));
    }
    if (elapsed_ >= kFinishSeconds) End();
    return;
  }
  if (elapsed_ >= kFreezeSeconds) Freeze(false);
  // The layer over everything has taken the press from the interface; the raw pointer still tells.
  // The press of the frame that broke the cutter (a hold begun into an obstacle) is not a skip.
  const bool skip = engine::Input::RawPointer().down && engine::Time::FrameCount() > startFrame_;
  if (elapsed_ >= kBreakSeconds || skip) End();
}

void RunEnding::End() {
  holding_ = false;
  Freeze(false);
  if (slowed_) engine::Time::SetTimeScale(1.0f);
  slowed_ = false;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i] && i < heldScales_.size()) held[i]->transform.SetLocalScale(heldScales_[i]);
  }
  if (layer) layer->SetActive(false);
  if (banner) banner->SetActive(false);
  HoldAdverts(false);
}

}  // namespace spinward
