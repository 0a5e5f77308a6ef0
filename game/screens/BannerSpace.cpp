#include "game/screens/BannerSpace.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/ads/ServicesManager.h"
#include "platform/ads/AdOverlay.h"

namespace spinward {

void BannerSpace::Apply() {
  auto* rect = Owner().Get<engine::UiRect>();
  const engine::Canvas* canvas = Owner().GetInParent<engine::Canvas>();
  if (!rect || !canvas) return;
  auto services = ServicesManager::Instance();
  float squeeze = 1.0f;
  const engine::vec2 units = canvas->Size();
  if (services && services->AdsEnabled() && units.y > 0.0f) {
    // The banner's strip as the overlay lays it out, for the window the canvas fills.
    const engine::vec2 pixels = units * canvas->Scale();
    const glm::ivec2 screen(static_cast<int>(pixels.x + 0.5f), static_cast<int>(pixels.y + 0.5f));
    const float banner = platform::AdOverlay::LayoutFor(screen).banner.size.y / canvas->Scale();
    // The container fills the canvas's height.
    squeeze = std::clamp(1.0f - banner / units.y, 0.5f, 1.0f);
  }
  squeeze_ = squeeze;
  rect->pivot = engine::vec2(0.5f, 1.0f);
  Owner().transform.SetLocalScale(engine::vec3(squeeze, squeeze, 1.0f));
}

}  // namespace spinward
