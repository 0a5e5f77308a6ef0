/*
 * Keeps a video control's look in step with whether a video can be had, and runs the timed notice
 * that explains a refused press. Apply, run on enabling and late in each frame, stores the state
 * in dimmed_; the click handler reads that stored value instead of asking the services again.
 */
#include "game/screens/VideoButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/system/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/Strings.h"

namespace spinward {

bool VideoButton::AdsOn() {
  auto services = ServicesManager::Instance();
  return services && services->AdsEnabled();
}

bool VideoButton::VideoReady() {
  auto services = ServicesManager::Instance();
  // A developer run grants the reward at once, video or not.
  return services && (engine::Application::IsDeveloperMode() || services->IsRewardedVideoReady());
}

void VideoButton::OnCreate() {
  auto* button = Owner().Get<engine::Button>();
  if (!button) return;
  // The handler holds a Ref and tests it before touching the component.
  engine::Ref<VideoButton> self(this);
  button->onClick.Subscribe([self] {
    // As it was drawn when pressed: the press itself may have just shown the video.
    if (!self || !self->dimmed_) return;
    if (auto notice = Notice::Instance()) notice->Show(strings::Get(kNotReady));
  });
}

void VideoButton::OnLateUpdate() {
  if (!AdsOn()) {
    Owner().SetActive(false);
    return;
  }
  Apply();
}

// The caption keeps its own colour and only its alpha follows the state, so any other alpha set on
// it is overwritten.
void VideoButton::Apply() {
  auto* button = Owner().Get<engine::Button>();
  if (!button) return;
  dimmed_ = !VideoReady();
  button->normalTint = dimmed_ ? kDimmed : engine::vec4(1.0f);
  if (auto* caption = Owner().FindChild("Label")) {
    if (auto* label = caption->Get<engine::Label>()) label->color.a = dimmed_ ? kDimmed.a : 1.0f;
  }
}

void Notice::Show(const std::string& line) {
  if (text) text->text = line;
  if (panel) panel->SetActive(true);
  // A second call replaces the line and starts the full time again.
  left_ = kSeconds;
}

bool Notice::Showing() const {
  return panel && panel->ActiveSelf();
}

std::string Notice::Text() const {
  return text ? text->text : std::string();
}

void Notice::OnUpdate() {
  // With 0.01 s left, a 0.016 s frame ends below zero and hides the panel; later frames return
  // here.
  if (left_ <= 0.0f) return;
  left_ -= engine::Time::UnscaledDeltaTime();
  if (left_ <= 0.0f && panel) panel->SetActive(false);
}

}  // namespace spinward
