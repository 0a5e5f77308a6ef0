#include "game/screens/CoinsEffect.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"
#include "game/core/SoundManager.h"

namespace spinward {
namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kMinSpeed = 200.0f;
constexpr float kMaxSpeed = 300.0f;

engine::UiRect* CoinRect(engine::SceneObject& coin) {
  return coin.Get<engine::UiRect>();
}

}  // namespace

void CoinsEffect::Play(engine::vec2 pos) {
  velocityList.clear();
  // Made to size once: the list is filled again at every burst and every homing step.
  velocityList.reserve(Owner().Children().size());
  for (engine::SceneObject* coin : Owner().Children()) {
    if (auto* rect = CoinRect(*coin)) rect->anchoredPosition = pos;
    // The angle first, then the speed: the order of the draws is part of the burst.
    const float angle = engine::Random::Range(0.0f, kFullTurn);
    const float speed = engine::Random::Range(kMinSpeed, kMaxSpeed);
    velocityList.emplace_back(speed * std::cos(angle), speed * std::sin(angle));
  }
  timeCount = 0.0f;
  state = EffectState::Explode;
  Owner().SetActive(true);
  PlaySound(&SoundManager::CoinSound);
}

engine::vec2 CoinsEffect::Target() const {
  engine::vec2 size(0.0f);
  if (const auto* rect = Owner().Get<engine::UiRect>()) {
    size = rect->LaidOut().Empty() ? rect->sizeDelta : rect->LaidOut().size;
  }
  return engine::vec2(size.x * 0.5f - 40.0f, size.y * 0.5f - 80.0f);
}

void CoinsEffect::Move() {
  velocityList.clear();
  const engine::vec2 target = Target();
  // Remaining distance over the pause's length (0.2 s), recomputed every frame: the coins ease in.
  const float span = idleEndTime - explodeEndTime;
  for (engine::SceneObject* coin : Owner().Children()) {
    const auto* rect = CoinRect(*coin);
    const engine::vec2 at = rect ? rect->anchoredPosition : engine::vec2(0.0f);
    velocityList.push_back((target - at) / span);
  }
  state = EffectState::Move;
}

void CoinsEffect::OnUpdate() {
  if (state == EffectState::Hide) return;
  const float dt = engine::Time::DeltaTime();
  if (state != EffectState::Idle) {
    const auto& coins = Owner().Children();
    for (std::size_t i = 0; i < coins.size() && i < velocityList.size(); ++i) {
      if (auto* rect = CoinRect(*coins[i])) rect->anchoredPosition += velocityList[i] * dt;
    }
  }
  timeCount += dt;
  // Strict boundaries: a phase ends on the first frame whose time exceeds its end.
  if (timeCount > moveEndTime) {
    Owner().SetActive(false);
    state = EffectState::Hide;
  } else if (timeCount > idleEndTime) {
    Move();
  } else if (timeCount > explodeEndTime) {
    state = EffectState::Idle;
  }
}

}  // namespace spinward
