#pragma once
// Keeps a screen's controls clear of the advert banner. The banner lies along the bottom of the
// window over everything while the shop or the game-over screen is open, so this component, on a
// container of such a screen that fills its parent, squeezes the container (and all in it) about
// its top edge into the part of the window above the banner: every control keeps its place
// relative to the others and stays pressable, at any window size. Without adverts (no services,
// or the network off) there is no banner and nothing is squeezed.

#include "engine/core/Component.h"

namespace spinward {

class BannerSpace : public engine::Component {
  ENGINE_COMPONENT(BannerSpace)

 public:
  // The share of the container's height that stays: 1 without a banner.
  float Squeeze() const { return squeeze_; }

 protected:
  // Before the screen is first laid out, and every frame after (the window may change size).
  void OnEnable() override { Apply(); }
  void OnUpdate() override { Apply(); }

 private:
  void Apply();
  float squeeze_ = 1.0f;
};

}  // namespace spinward
