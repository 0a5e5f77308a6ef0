// Advert events cost no heap allocation once the network's lists have grown: a load scheduled on
// the game loop, its event delivered on the network's thread, handed over through the main-thread
// queue and drained. Skipped under a sanitizer (tests/support/CountedAllocations.h).

#include <gtest/gtest.h>

#include "tests/support/CountedAllocations.h"

#include <functional>
#include <memory>

#include "platform/ads/MainThreadQueue.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace {

using platform::AdEventArgs;

struct Case {
  const char* name;
  double fillRate;
  // One round: what the game loop asks of the network; the clock moves and the events are settled
  // and drained after it.
  std::function<void(platform::SimulatedAdNetwork&, platform::BannerView&)> ask;
};

TEST(AdAllocations, EventsOfTheSimulatedNetworkAllocateNothingOnceWarm) {
#if !SPINWARD_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#else
  const Case cases[] = {
      {"banner loads that fail", 0.0,
       [](auto& network, auto& banner) { banner.LoadAd(network.BuildRequest()); }},
      {"banner loads that fill", 1.0,
       [](auto& network, auto& banner) { banner.LoadAd(network.BuildRequest()); }},
      {"a video loaded, watched to the end and closed", 1.0,
       [](auto& network, auto&) {
         platform::RewardedVideo& video = network.GetRewardedVideo();
         video.LoadAd(network.BuildRequest(), "unit");
         if (video.IsLoaded()) video.Show();
         if (network.Screen().videoFinished) network.CloseFullScreen();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clock = std::make_shared<platform::ManualClock>();
    platform::SimulationSettings settings;
    settings.fillRate = c.fillRate;
    settings.latencySeconds = 1.0;
    settings.videoSeconds = 2.0;
    platform::SimulatedAdNetwork network(settings, clock,
                                         platform::SimulatedAdNetwork::EventSource::WorkerThread);
    network.Initialize("app");
    platform::MainThreadQueue queue;
    int events = 0;
    // As the game's handlers do: the event and its arguments handed over to the game loop.
    auto handOver = [&queue, &events](const AdEventArgs& args) {
      queue.Post([&events, args] { events += args.message.empty() ? 1 : 2; });
    };
    std::shared_ptr<platform::BannerView> banner =
        network.CreateBanner("unit", platform::AdSize::Banner, platform::AdPosition::Bottom);
    for (platform::AdEvent* event :
         {&banner->OnAdLoaded, &banner->OnAdFailedToLoad, &network.GetRewardedVideo().OnAdLoaded,
          &network.GetRewardedVideo().OnAdFailedToLoad, &network.GetRewardedVideo().OnAdRewarded,
          &network.GetRewardedVideo().OnAdClosed})
      event->Subscribe(handOver);
    auto round = [&] {
      c.ask(network, *banner);
      clock->AdvanceSeconds(1.0);
      network.Settle();
      queue.Drain();
    };
    for (int i = 0; i < 6; ++i) round();  // the lists grow to what a round needs
    const int eventsBefore = events;
    const unsigned long long before = allocations;
    for (int i = 0; i < 12; ++i) round();
    EXPECT_EQ(allocations - before, 0u);
    EXPECT_GT(events, eventsBefore) << "the rounds delivered events";
  }
#endif
}

}  // namespace
