// The services with the network's thread running at the same time as the game loop: the simulated
// network end to end (loads, a video on its overlay, the reward, the next load), and a stream of
// events raised while frames run. Run under ThreadSanitizer by scripts/test-tsan.

#include <gtest/gtest.h>

#include <atomic>

#include "engine/input/InputSystem.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/ads/AdsWorld.h"

namespace ads_test {
namespace {

TEST(Threads, EventsRaisedWhileTheGameRunsAreEachHandledOnceOnTheGameLoop) {
  AdsWorld w;
  constexpr int kEvents = 300;
  std::atomic<bool> done{false};
  std::thread network([&] {
    for (int i = 0; i < kEvents; ++i) w.network->video.OnAdFailedToLoad.Invoke({"No fill", {}});
    done = true;
  });
  while (!done) w.Frame();
  network.join();
  w.Frame();
  int failures = 0;
  for (const std::string& line : w.journal) failures += line == "log:视频加载失败：No fill" ? 1 : 0;
  EXPECT_EQ(failures, kEvents);
  for (std::thread::id thread : w.logThreads) EXPECT_EQ(thread, std::this_thread::get_id());
}

// The game with the simulated network and its overlay, on a manual clock.
struct Simulated {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<platform::SimulatedAdNetwork> network = std::make_shared<platform::SimulatedAdNetwork>(
      platform::SimulationSettings{.fillRate = 1.0, .latencySeconds = 1.0, .videoSeconds = 3.0}, clock);
  engine::InputSystem input;
  AdsWorld w{{.otherNetwork = network}};
  platform::AdOverlay overlay{*network, nullptr};

  Simulated() {
    w.runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    w.runtime.AddSystem(overlay, platform::AdOverlay::kSystemOrder);
  }
  ~Simulated() {
    w.runtime.RemoveSystem(overlay);
    w.runtime.RemoveSystem(input);
  }
  // Moves the network's time on, lets its thread deliver, and runs the frame that hands it over.
  void After(double seconds) {
    clock->AdvanceSeconds(seconds);
    network->Settle();
    w.Frame();
  }
  void ClickClose() {
    const engine::vec2 at = overlay.CloseControl().Center();
    overlay.HandlePointer(at, true, false);
    overlay.HandlePointer(at, false, true);
  }
};

TEST(Threads, AVideoFromTheSimulatedNetworkEarnsItsRewardOnceAndTheNextOneLoads) {
  Simulated s;
  s.After(1.0);
  ASSERT_FALSE(s.w.Services().IsRewardAdLoading());
  ASSERT_FALSE(s.w.Services().IsInsertAdLoading());

  s.w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  s.w.Frame();
  EXPECT_TRUE(s.overlay.Captures());
  const double gameTime = s.w.runtime.GetTime().time;
  s.After(2.0);
  EXPECT_EQ(s.w.gm->Coins(), 0) << "not watched to the end yet";
  s.After(1.0);
  EXPECT_EQ(s.w.gm->Coins(), 400);
  EXPECT_EQ(s.w.runtime.GetTime().time, gameTime) << "the game waited while the video played";

  s.ClickClose();
  s.After(0.0);
  EXPECT_FALSE(s.overlay.Captures());
  EXPECT_EQ(s.w.gm->Coins(), 400) << "closing after the end adds nothing";
  EXPECT_TRUE(s.w.Services().IsRewardAdLoading()) << "the closed video loads the next one";
  s.After(1.0);
  EXPECT_FALSE(s.w.Services().IsRewardAdLoading());
}

TEST(Threads, AVideoClosedEarlyThroughItsOverlayGrantsNothing) {
  Simulated s;
  s.After(1.0);
  s.w.Services().ShowRewardedVideoAd(VIDEO_PLACE::KEYS);
  s.After(2.9);
  s.ClickClose();
  s.After(10.0);
  EXPECT_EQ(s.w.Keys(), 0);
  EXPECT_EQ(s.w.Journal().find("视频广告奖励位置"), std::string::npos);
}

TEST(Threads, AnInterstitialFromTheSimulatedNetworkShowsUntilClosedAndTheNextOneLoads) {
  Simulated s;
  s.After(1.0);
  s.w.Services().ShowInterstitial();
  s.w.Services().ShowInterstitial();
  s.w.Frame();
  EXPECT_TRUE(s.overlay.Captures());
  EXPECT_EQ(s.w.log.Count("Interstitial was loaded succesfully!"), 1);
  s.ClickClose();
  s.After(0.0);
  EXPECT_FALSE(s.overlay.Captures());
  EXPECT_TRUE(s.w.Services().IsInsertAdLoading());
  s.After(1.0);
  s.w.Services().ShowInterstitial();
  s.w.Frame();
  EXPECT_TRUE(s.overlay.Captures()) << "the next one shows";
}

}  // namespace
}  // namespace ads_test
