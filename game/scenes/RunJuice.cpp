/*
 * Turns changes in the game manager's score, bonus and state into short screen effects. Each frame
 * compares the current values with those kept from the frame before, starts an effect by setting
 * its age to zero, then stores the new values and advances whatever is running. A negative age
 * means idle, so popups, callout and flash share one life cycle: restart, animate, hide, go idle.
 */
#include "game/scenes/RunJuice.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/track/CameraShake.h"

namespace spinward {
namespace {

using State = GameManager::GameState;

constexpr float kFlashSeconds = 0.45f;
constexpr float kShadowAlpha = 0.8f;
constexpr float kConfettiSeconds = 3.0f;
constexpr engine::vec4 kWinFlash{1.0f, 0.93f, 0.6f, 0.7f};
constexpr engine::vec4 kBreakFlash{1.0f, 1.0f, 1.0f, 0.55f};
// Popups take these places in turn, left of the cutter, so that quick cuts do not stack.
constexpr float kPopupColumns[] = {-420.0f, -300.0f, -180.0f, -360.0f, -240.0f, -460.0f};

// Moves a label and fades it with its drop shadow (a child label drawn a little darker).
void Place(engine::Graphic& graphic, engine::vec2 at, float alpha) {
  if (auto* rect = graphic.Owner().Get<engine::UiRect>()) rect->anchoredPosition = at;
  graphic.color.a = alpha;
  // The shadow is a separate graphic with its own alpha, so it has to be faded here too or it
  // would stay behind at full strength.
  for (engine::SceneObject* child : graphic.Owner().Children()) {
    if (auto* shadow = child->Get<engine::Graphic>()) shadow->color.a = alpha * kShadowAlpha;
  }
  graphic.Owner().SetActive(alpha > 0.0f);
}

}  // namespace

void RunJuice::OnStart() {
  if (confetti) engine::PrepareCopies(*confetti, 1);  // the win's, made before the run
  // One entry per popup, at the same index. Animate indexes this list by the size of `popups`, so
  // `popups` must be filled before the start and keep its size afterwards.
  live_.assign(popups.size(), Live{});
  for (auto& popup : popups) {
    if (popup) popup->Owner().SetActive(false);
  }
  if (callout) callout->Owner().SetActive(false);
  if (flash) flash->Owner().SetActive(false);
  // Takes the present values as the baseline, so a score or bonus that already stands isn't
  // announced as a gain on the first update.
  if (auto manager = GameManager::Instance()) {
    lastScore_ = manager->Score();
    lastBonus_ = manager->Bonus();
    lastState_ = static_cast<int>(manager->CurrentGameState());
  }
}

void RunJuice::OnUpdate() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  const State state = manager->CurrentGameState();
  // The popup shows the difference: 40 to 52 gives "+12". A score that falls back shows nothing
  // and just becomes the new baseline.
  if (state == State::Game && manager->Score() > lastScore_) Pop(manager->Score() - lastScore_);
  if (state == State::Game && manager->Bonus() > lastBonus_ && manager->Bonus() > 1 && callout) {
    callout->text = "x" + std::to_string(manager->Bonus()) + "!";
    calloutAge_ = 0.0f;
  }
  // Fires on the one frame where the state goes from Game to GameOver, not for as long as the
  // game-over state lasts.
  if (lastState_ == static_cast<int>(State::Game) && state == State::GameOver) {
    if (manager->PlayerWon()) {
      ++celebrations_;
      Flash(kWinFlash);
      if (confetti && manager->player) {
        engine::SceneObject& burst =
            engine::Instantiate(*confetti, nullptr, manager->player->Owner().transform.Position(),
                                engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
        engine::Destroy(burst, kConfettiSeconds);
      }
    } else {
      ++breaks_;
      Flash(kBreakFlash);
      if (auto shake = CameraShake::Instance()) shake->shakeAmount = breakShakeAmount;
    }
  }
  // Stored only after the comparisons above, which need the previous frame's values.
  lastScore_ = manager->Score();
  lastBonus_ = manager->Bonus();
  lastState_ = static_cast<int>(state);
  // Unscaled time keeps the effects moving at normal speed whatever the time scale. Running last
  // lets an effect started this frame appear at once.
  Animate(engine::Time::UnscaledDeltaTime());
}

// Slots are reused in rotation, so when all are busy the oldest popup is restarted with the new
// points.
void RunJuice::Pop(int points) {
  if (popups.empty()) return;
  const std::size_t slot = next_++ % popups.size();
  if (!popups[slot]) return;
  lastPopup_ = "+" + std::to_string(points);
  popups[slot]->text = lastPopup_;
  live_[slot] = {0.0f, kPopupColumns[slot % std::size(kPopupColumns)]};
}

void RunJuice::Flash(engine::vec4 colour) {
  flashColour_ = colour;
  flashAge_ = 0.0f;
}

void RunJuice::Animate(float dt) {
  for (std::size_t i = 0; i < popups.size(); ++i) {
    Live& popup = live_[i];
    if (popup.age < 0.0f || !popups[i]) continue;
    popup.age += dt;
    const float t = std::min(popup.age / kPopupSeconds, 1.0f);
    // Quick to rise, slow to fade: readable for most of its short life.
    const float rise = 1.0f - (1.0f - t) * (1.0f - t);
    // Halfway through, t = 0.5 gives a rise of 0.75, or 82.5 units, at alpha 0.75.
    Place(*popups[i], kPopupFrom + engine::vec2(popup.x, kRise * rise), t < 1.0f ? 1.0f - t * t : 0.0f);
    if (t >= 1.0f) popup.age = -1.0f;
  }
  if (callout && calloutAge_ >= 0.0f) {
    calloutAge_ += dt;
    const float t = std::min(calloutAge_ / kCalloutSeconds, 1.0f);
    Place(*callout, kCalloutAt + engine::vec2(0.0f, 25.0f * t), t < 1.0f ? 1.0f - t * t * t : 0.0f);
    if (t >= 1.0f) calloutAge_ = -1.0f;
  }
  if (flash && flashAge_ >= 0.0f) {
    flashAge_ += dt;
    const float t = std::min(flashAge_ / kFlashSeconds, 1.0f);
    flash->color = flashColour_;
    // Scales from the stored colour's own alpha, so the fade doesn't compound from frame to frame:
    // the win flash starts near 0.7 and is at 0.175 halfway.
    flash->color.a = flashColour_.a * (1.0f - t) * (1.0f - t);
    flash->Owner().SetActive(t < 1.0f);
    if (t >= 1.0f) flashAge_ = -1.0f;
  }
}

}  // namespace spinward
