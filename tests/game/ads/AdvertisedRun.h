#pragma once
// The shipped game with the simulated network and its overlay, wired as the desktop driver wires
// them: the overlay reads the pointer before the interface, and the interface sees none of the
// presses the overlay owns. The network runs on a manual clock: After(seconds) moves it on and
// delivers what fell due.

#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/screens/UIManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/scenario/ScreenRun.h"

namespace scenario {

inline engine::PointerFrame RawPointerFrame() {
  return engine::PointerFrame::FromInput();
}

struct AdvertisedRun {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<platform::SimulatedAdNetwork> network = std::make_shared<platform::SimulatedAdNetwork>(
      platform::SimulationSettings{.fillRate = 1.0, .latencySeconds = 1.0, .videoSeconds = 3.0}, clock);
  bool installed = [this] {
    platform::AdNetwork::SetInstance(network);
    return true;
  }();
  ScreenRun run;
  platform::AdOverlay overlay{*network, nullptr};

  explicit AdvertisedRun(std::uint64_t seed = 5) : run(seed) {
    overlay.SetPointerSource(RawPointerFrame);
    run.runtime.AddSystem(overlay, platform::AdOverlay::kSystemOrder);
    run.uiSystem->SetPointerSource([this] { return overlay.ForInterface(RawPointerFrame()); });
  }
  ~AdvertisedRun() {
    run.runtime.Shutdown();
    run.runtime.RemoveSystem(overlay);
    platform::AdNetwork::SetInstance(nullptr);
  }
  AdvertisedRun(const AdvertisedRun&) = delete;
  AdvertisedRun& operator=(const AdvertisedRun&) = delete;

  // Boots with the real services (the game manager makes them from their template) and lets the
  // first video and interstitial load.
  void BootLoaded() {
    run.Boot(/*withAds=*/false);
    ASSERT_TRUE(spinward::ServicesManager::Instance());
    ASSERT_TRUE(run.RunUntil([] { return spinward::ServicesManager::Instance()->IsRewardAdLoading(); }, 5));
    After(1.0);
    ASSERT_FALSE(spinward::ServicesManager::Instance()->IsRewardAdLoading());
  }
  // The network's time moves on; what fell due is delivered and handed over in the next frame.
  void After(double seconds) {
    clock->AdvanceSeconds(seconds);
    network->Settle();
    run.Frames(1);
  }
  // A press and a release, a frame each.
  void Tap(engine::vec2 at) {
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    run.Frames(1);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(1);
  }
  // A quick click: the press and the release arrive between two frames, as a mouse click often does.
  void QuickClick(engine::vec2 at) {
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(1);
  }
  std::string OnScreenLog() const { return spinward::UIManager::Instance()->logText->text; }
};

}  // namespace scenario
