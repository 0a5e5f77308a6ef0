// Rewarded videos: the reason that wins, the one reward a video earns, developer mode, runs without
// adverts, and the hand-over of the network's events to the game loop.

#include <gtest/gtest.h>

#include "tests/game/ads/AdsWorld.h"

namespace ads_test {
namespace {

// Watches the services from a game component: what the frame's fixed steps and updates see.
class Probe : public engine::Component {
  ENGINE_COMPONENT(Probe)
 public:
  std::vector<std::string>* seen = nullptr;

 protected:
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }

 private:
  void Note(const char* phase) {
    if (auto services = ServicesManager::Instance())
      seen->push_back(std::string(phase) + (services->IsRewardAdLoading() ? ":loading" : ":loaded"));
  }
};

TEST(RewardedVideo, TheRewardOfTheLatestRequestIsGrantedWhenEarned) {
  AdsWorld w;
  w.LoadAll();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::KEYS);
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::BOX);  // asked again before the first was watched
  EXPECT_EQ(w.Journal().find("OpenBox"), std::string::npos) << "nothing before the rewarded event";
  w.network->Raise(w.network->video.OnAdRewarded, {{}, "1 coin"});
  w.Frame();
  EXPECT_NE(w.Journal().find("log:视频广告奖励位置：BOX | OpenBox"), std::string::npos) << w.Journal();
  EXPECT_EQ(w.Keys(), 0) << "KEYS was replaced";
}

TEST(RewardedVideo, OneShownVideoGrantsOneRewardOnlyAfterItsRewardedEvent) {
  struct Case {
    const char* name;
    bool shown;
    int rewardedEvents;
    int coins;
  };
  const Case cases[] = {
      {"closed early: no rewarded event, no reward", true, 0, 0},
      {"watched to the end", true, 1, 400},
      {"a network that reports the reward twice", true, 2, 400},
      {"a rewarded event without a shown video", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.LoadAll();
    if (c.shown) w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
    for (int i = 0; i < c.rewardedEvents; ++i) w.network->Raise(w.network->video.OnAdRewarded);
    w.network->Raise(w.network->video.OnAdClosed);
    w.network->Raise(w.network->video.OnAdRewarded);  // a stray event after the close
    w.Frame();
    EXPECT_EQ(w.gm->Coins(), c.coins);
  }
}

TEST(RewardedVideo, AClosedVideoLoadsTheNextOne) {
  AdsWorld w;
  w.LoadAll();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  std::size_t mark = w.network->calls.size();
  w.network->Raise(w.network->video.OnAdClosed);
  w.Frame();
  EXPECT_EQ(w.network->Calls(mark), "video.load(account-video)");
  EXPECT_TRUE(w.Services().IsRewardAdLoading());
  w.Services().InitializeAds();
  const std::string calls = w.network->Calls(mark);
  EXPECT_EQ(calls.find("video.load", calls.find("video.load") + 1), std::string::npos)
      << "no second load while one runs: " << calls;
}

// The game asks for an interstitial at moments of its own (every third game over, the fifth chest,
// the second purchase); one that came while a video is watched would cover it, and a network may then
// never report the video closed, so no video would load again for the session.
TEST(RewardedVideo, NoInterstitialCoversAVideoAndVideosGoOnAfterIt) {
  AdsWorld w;
  w.LoadAll();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  EXPECT_TRUE(w.Services().IsVideoOnScreen());
  std::size_t mark = w.network->calls.size();
  w.Services().ShowInterstitial();
  EXPECT_EQ(w.network->Calls(mark), "") << "not over the video";
  w.network->Raise(w.network->video.OnAdRewarded);
  w.network->Raise(w.network->video.OnAdClosed);
  w.Frame();
  EXPECT_EQ(w.gm->Coins(), 400);
  EXPECT_EQ(w.network->Calls(mark), "video.load(account-video)") << "the next video loads";
  w.Services().ShowInterstitial();
  EXPECT_EQ(w.network->Calls(mark), "video.load(account-video) inter1.show") << "once the video is gone";
  w.network->VideoLoaded();
  w.Frame();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  w.network->Raise(w.network->video.OnAdRewarded);
  w.Frame();
  EXPECT_EQ(w.gm->Coins(), 800);
}

TEST(RewardedVideo, NotLoadedLogsItAndGrantsNothing) {
  AdsWorld w;  // still loading
  std::size_t mark = w.journal.size();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::KEYS);
  EXPECT_EQ(w.Journal(mark), "log:视频广告未加载！");
  EXPECT_EQ(w.network->Calls().find("video.show"), std::string::npos);
  EXPECT_EQ(w.Keys(), 0);
}

TEST(RewardedVideo, DeveloperModeGrantsAtOnceAndTheVideoGrantsNothingMore) {
  {
    SCOPED_TRACE("no video loaded");
    AdsWorld w({.developerMode = true});
    std::size_t mark = w.journal.size();
    w.Services().ShowRewardedVideoAd(VIDEO_PLACE::KEYS);
    EXPECT_EQ(w.Journal(mark), "log:看视频得钥匙 | log:视频广告未加载！") << "granted first, then the log";
    EXPECT_EQ(w.Keys(), 3);
  }
  {
    SCOPED_TRACE("a video loaded");
    AdsWorld w({.developerMode = true});
    w.LoadAll();
    w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
    EXPECT_EQ(w.gm->Coins(), 400);
    EXPECT_NE(w.network->Calls().find("video.show"), std::string::npos) << "the video still shows";
    w.network->Raise(w.network->video.OnAdRewarded);
    w.network->Raise(w.network->video.OnAdClosed);
    w.Frame();
    EXPECT_EQ(w.gm->Coins(), 400) << "one request, one reward";
    EXPECT_NE(w.Journal().find("log:视频广告奖励位置：COINS"), std::string::npos);
    // The next request, watched to the end, earns its own reward.
    w.network->VideoLoaded();
    w.Frame();
    w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
    w.network->Raise(w.network->video.OnAdRewarded);
    w.Frame();
    EXPECT_EQ(w.gm->Coins(), 800);
  }
}

TEST(RewardedVideo, EventsFromTheNetworkThreadRunOnTheGameLoopBeforeTheFramesGameCode) {
  AdsWorld w;
  std::vector<std::string> seen;
  engine::SceneObject& probe = w.runtime.ActiveScene().Create("Probe");
  probe.Add<Probe>().seen = &seen;
  w.Frame();
  seen.clear();
  w.network->VideoLoaded();
  w.network->Raise(w.network->interstitials[0]->OnAdFailedToLoad, {"No fill", {}});
  EXPECT_TRUE(w.Services().IsRewardAdLoading()) << "nothing is handled on the network's thread";
  EXPECT_EQ(w.Services().PendingEvents(), 2u);
  w.Frame();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "fixed:loaded") << "handled in the frame's first phase";
  EXPECT_EQ(w.Services().PendingEvents(), 0u);
  ASSERT_EQ(w.logThreads.size(), 2u);  // the preload line and the failure
  EXPECT_EQ(w.logThreads.back(), std::this_thread::get_id());
}

TEST(RewardedVideo, EventsArrivingAfterTheServicesAreGoneAreDropped) {
  // The services go while the game runs on, and then with the runtime: a reward and a load that
  // arrive after run nothing, on a destroyed object or anywhere else.
  {
    AdsWorld w;
    w.LoadAll();
    w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
    const std::string journal = w.Journal();
    auto interstitial = w.network->interstitials[0];
    engine::Destroy(w.Services().Owner());
    w.Frame();
    ASSERT_EQ(ServicesManager::Instance(), nullptr);
    w.network->Raise(w.network->video.OnAdRewarded);
    w.network->Raise(interstitial->OnAdLoaded);
    w.Frame(3);
    EXPECT_EQ(w.gm->Coins(), 0) << "no reward from services that are gone";
    EXPECT_EQ(w.Journal(), journal);
  }
  auto world = std::make_unique<AdsWorld>();
  std::shared_ptr<FakeNetwork> network = world->network;
  world->LoadAll();
  world->Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  const std::size_t lines = world->journal.size();
  world->runtime.Shutdown();
  network->Raise(network->interstitials[0]->OnAdLoaded);
  network->Raise(network->video.OnAdRewarded);
  EXPECT_EQ(world->journal.size(), lines);
  EXPECT_EQ(platform::SettingsStore::Instance().GetInt("coins", 0), 0);
  world.reset();
}

TEST(NoAds, NothingIsLoadedOrShownAndVideosAreNeverReady) {
  AdsWorld w({.withNetwork = false});
  w.Services().ShowInterstitial();
  w.Services().SetBannerActive(true);
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  w.Frame();
  EXPECT_EQ(w.network->Calls(), "");
  EXPECT_EQ(w.Journal(), "log:视频广告未加载！");
  EXPECT_EQ(w.gm->Coins(), 0);
}

}  // namespace
}  // namespace ads_test
