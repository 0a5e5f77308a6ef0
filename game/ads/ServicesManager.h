#pragma once
// PLACEHOLDER for the ad services: their own issue replaces this file. It holds only the slot and
// the calls the game manager makes (virtual no-ops that tests override to observe them). The slot
// follows the services' own rule: the first object created takes it, a later one removes its
// component and leaves the slot as it was.

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "game/ads/VideoPlace.h"

namespace spinward {

class ServicesManager : public engine::Component {
  ENGINE_COMPONENT(ServicesManager)

 public:
  static engine::Ref<ServicesManager> Instance() { return instance; }

  virtual void ShowInterstitial() {}
  virtual void ShowRewardedVideoAd(VIDEO_PLACE /*place*/) {}
  // The banner shows while the game-over screen or the shop is open.
  virtual void SetBannerActive(bool /*active*/) {}

 protected:
  void OnCreate() override {
    if (instance) {
      engine::Destroy(*this);
      return;
    }
    instance = engine::Ref<ServicesManager>(this);
  }
  void OnDestroy() override {
    if (instance.Get() == this) instance.Reset();
  }

 private:
  static inline engine::Ref<ServicesManager> instance;
};

}  // namespace spinward
