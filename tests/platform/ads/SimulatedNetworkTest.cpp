// The simulated network: latency and fill, the events from its worker thread, the interstitial's and
// the video's cycles on screen, and the one reward a watched video earns. Time is a manual clock:
// a test moves it and lets the worker deliver what fell due (Settle), never sleeping.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"

namespace {

using platform::AdEvent;
using platform::AdEventArgs;
using platform::AdScreen;
using platform::SimulationSettings;

// What the network's handlers heard, and on which threads (handlers run on the worker).
struct Heard {
  mutable std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;

  AdEvent::Handler Note(std::string name) {
    return [this, name](const AdEventArgs& args) {
      std::lock_guard lock(mutex);
      events.push_back(args.message.empty() ? name : name + ":" + args.message);
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::string Joined() const {
    std::lock_guard lock(mutex);
    std::string out;
    for (const std::string& event : events) out += (out.empty() ? "" : " ") + event;
    return out;
  }
};

struct Network {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  platform::SimulatedAdNetwork network;
  Heard heard;

  explicit Network(SimulationSettings settings = {.fillRate = 1.0,
                                                  .latencySeconds = 2.0,
                                                  .videoSeconds = 5.0})
      : network(settings, clock) {
    network.Initialize("app");
  }
  void Advance(double seconds) {
    clock->AdvanceSeconds(seconds);
    network.Settle();
  }
  void Listen(platform::RewardedVideo& video) {
    video.OnAdLoaded.Subscribe(heard.Note("loaded"));
    video.OnAdFailedToLoad.Subscribe(heard.Note("failed"));
    video.OnAdRewarded.Subscribe(heard.Note("rewarded"));
    video.OnAdClosed.Subscribe(heard.Note("closed"));
  }
  platform::RewardedVideo& LoadedVideo() {
    platform::RewardedVideo& video = network.GetRewardedVideo();
    Listen(video);
    video.LoadAd(network.BuildRequest(), "video");
    Advance(2.0);
    return video;
  }
};

TEST(SimulatedNetwork, EveryKindLoadsAfterItsLatencyAndFillsAsTheRateSays) {
  for (double fill : {1.0, 0.0}) {
    SCOPED_TRACE("fill rate " + std::to_string(fill));
    const std::string outcome = fill > 0.0 ? "loaded" : "failed:No fill";
    Network n({.fillRate = fill, .latencySeconds = 2.0});
    auto banner = n.network.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Bottom);
    auto interstitial = n.network.CreateInterstitial("i");
    platform::RewardedVideo& video = n.network.GetRewardedVideo();
    for (AdEvent* event : {&banner->OnAdLoaded, &interstitial->OnAdLoaded, &video.OnAdLoaded})
      event->Subscribe(n.heard.Note("loaded"));
    for (AdEvent* event :
         {&banner->OnAdFailedToLoad, &interstitial->OnAdFailedToLoad, &video.OnAdFailedToLoad})
      event->Subscribe(n.heard.Note("failed"));
    banner->LoadAd(n.network.BuildRequest());
    interstitial->LoadAd(n.network.BuildRequest());
    video.LoadAd(n.network.BuildRequest(), "v");
    n.Advance(1.99);
    EXPECT_EQ(n.heard.Joined(), "");
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(video.IsLoaded());
    n.Advance(0.01);
    EXPECT_EQ(n.heard.Joined(), outcome + " " + outcome + " " + outcome);
    EXPECT_EQ(interstitial->IsLoaded(), fill > 0.0);
    EXPECT_EQ(video.IsLoaded(), fill > 0.0);
    EXPECT_EQ(n.network.Screen().banner, fill > 0.0) << "a loaded banner shows itself";
    for (std::thread::id thread : n.heard.threads) EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST(SimulatedNetwork, AboutTheFillRatesShareOfLoadsFill) {
  Network n({.fillRate = 0.3, .latencySeconds = 0.0, .seed = 7});
  std::vector<std::shared_ptr<platform::Interstitial>> ads;
  for (int i = 0; i < 400; ++i) {
    ads.push_back(n.network.CreateInterstitial("i"));
    ads.back()->LoadAd(n.network.BuildRequest());
  }
  n.network.Settle();
  int filled = 0;
  for (const auto& ad : ads) filled += ad->IsLoaded() ? 1 : 0;
  EXPECT_GT(filled, 80);
  EXPECT_LT(filled, 160);
}

TEST(SimulatedNetwork, ALoadBeforeInitialisingFailsWithAMessage) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SimulatedAdNetwork network({}, clock);
  Heard heard;
  auto interstitial = network.CreateInterstitial("i");
  interstitial->OnAdFailedToLoad.Subscribe(heard.Note("failed"));
  interstitial->LoadAd(network.BuildRequest());
  network.Settle();
  EXPECT_EQ(heard.Joined(), "failed:the advertising network was not initialised");
}

TEST(SimulatedNetwork, AnInterstitialShowsOnceAndReportsItsCloseFromTheWorker) {
  Network n;
  auto interstitial = n.network.CreateInterstitial("i");
  interstitial->OnAdClosed.Subscribe(n.heard.Note("closed"));
  interstitial->Show();
  EXPECT_EQ(n.network.Screen().fullScreen, AdScreen::FullScreen::None) << "not loaded yet";
  interstitial->LoadAd(n.network.BuildRequest());
  n.Advance(2.0);
  interstitial->Show();
  EXPECT_EQ(n.network.Screen().fullScreen, AdScreen::FullScreen::Interstitial);
  EXPECT_FALSE(interstitial->IsLoaded()) << "is-loaded is false once shown";
  n.Advance(60.0);
  EXPECT_EQ(n.heard.Joined(), "") << "closed only when the player closes it";
  n.network.CloseFullScreen();
  n.network.Settle();
  EXPECT_EQ(n.heard.Joined(), "closed");
  EXPECT_EQ(n.network.Screen().fullScreen, AdScreen::FullScreen::None);
  EXPECT_NE(n.heard.threads.back(), std::this_thread::get_id());
}

TEST(SimulatedNetwork, AVideoRewardsOnlyAWatchToTheEndAndOnlyOnce) {
  struct Case {
    const char* name;
    double closeAfter;  // seconds of the 5 s video
    const char* heard;
  };
  const Case cases[] = {
      {"closed early", 2.0, "loaded closed"},
      {"closed a moment before the end", 4.999, "loaded closed"},
      {"closed at the end", 5.0, "loaded rewarded closed"},
      {"closed after the end", 7.0, "loaded rewarded closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network n;
    platform::RewardedVideo& video = n.LoadedVideo();
    video.Show();
    EXPECT_FALSE(video.IsLoaded()) << "is-loaded is false once shown";
    // Closing with the clock moved but the worker not yet woken: the close still sees the time.
    n.clock->AdvanceSeconds(c.closeAfter);
    n.network.CloseFullScreen();
    n.Advance(10.0);
    EXPECT_EQ(n.heard.Joined(), c.heard);
  }
}

TEST(SimulatedNetwork, TheRewardComesWhenTheCountdownEndsWhileTheVideoStillShows) {
  Network n;
  platform::RewardedVideo& video = n.LoadedVideo();
  video.Show();
  n.Advance(3.0);
  AdScreen screen = n.network.Screen();
  EXPECT_EQ(screen.fullScreen, AdScreen::FullScreen::Video);
  EXPECT_DOUBLE_EQ(screen.videoRemaining, 2.0);
  EXPECT_FALSE(screen.videoFinished);
  n.Advance(2.0);
  EXPECT_EQ(n.heard.Joined(), "loaded rewarded");
  EXPECT_TRUE(n.network.Screen().videoFinished);
  n.network.CloseFullScreen();
  n.network.Settle();
  EXPECT_EQ(n.heard.Joined(), "loaded rewarded closed") << "no second reward at the close";
  // The next video is a new show with a reward of its own.
  video.LoadAd(n.network.BuildRequest(), "video");
  n.Advance(2.0);
  video.Show();
  n.Advance(5.0);
  EXPECT_EQ(n.heard.Joined(), "loaded rewarded closed loaded rewarded");
}

TEST(SimulatedNetwork, ABannerShowsOnceLoadedUnlessHiddenAndGoesForGoodWhenDestroyed) {
  Network n;
  auto banner = n.network.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Bottom);
  banner->OnAdLoaded.Subscribe(n.heard.Note("loaded"));
  banner->Hide();
  banner->LoadAd(n.network.BuildRequest());
  n.Advance(2.0);
  EXPECT_FALSE(n.network.Screen().banner) << "hidden before it loaded";
  banner->Show();
  EXPECT_TRUE(n.network.Screen().banner);
  banner->LoadAd(n.network.BuildRequest());
  banner->Destroy();
  n.Advance(2.0);
  EXPECT_FALSE(n.network.Screen().banner);
  EXPECT_EQ(n.heard.Joined(), "loaded") << "no event after destroy";
}

TEST(SimulatedNetwork, AdvertsKeptPastTheNetworkDoNothing) {
  std::shared_ptr<platform::BannerView> banner;
  std::shared_ptr<platform::Interstitial> interstitial;
  {
    Network n;
    banner = n.network.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Bottom);
    interstitial = n.network.CreateInterstitial("i");
    interstitial->LoadAd(n.network.BuildRequest());  // still loading when the network stops
  }
  banner->LoadAd({});
  banner->Show();
  interstitial->Show();
  EXPECT_FALSE(interstitial->IsLoaded());
}

// On real time, as in a window: the worker delivers on its own while the game loop reads the
// screen every frame, so the two meet on the network's state with nothing but its lock between
// them (ThreadSanitizer, scripts/test-tsan, sees any read that skips it). The loop waits on each
// load's event, never on the clock, with a bound no loaded machine reaches.
TEST(SimulatedNetwork, TheGameLoopReadsTheScreenWhileTheWorkerDeliversOnRealTime) {
  platform::SimulatedAdNetwork network({.fillRate = 1.0, .latencySeconds = 0.002, .videoSeconds = 5.0},
                                       std::make_shared<platform::SteadyClock>());
  network.Initialize("app");
  auto banner = network.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Bottom);
  std::mutex mutex;
  std::condition_variable loadedOne;
  int loads = 0;
  banner->OnAdLoaded.Subscribe([&](const AdEventArgs&) {
    std::lock_guard lock(mutex);
    ++loads;
    loadedOne.notify_all();
  });
  constexpr int kRounds = 30;
  for (int round = 1; round <= kRounds; ++round) {
    banner->LoadAd(network.BuildRequest());  // a renewal: off the screen until it loads again
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::unique_lock lock(mutex);
    while (loads < round && std::chrono::steady_clock::now() < bound) {
      lock.unlock();
      [[maybe_unused]] const AdScreen frame = network.Screen();  // what a frame of the game loop reads
      lock.lock();
      loadedOne.wait_for(lock, std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loads, round) << "the banner never loaded on real time";
    lock.unlock();
    EXPECT_TRUE(network.Screen().banner) << "shown once its load was delivered";
  }
}

}  // namespace
