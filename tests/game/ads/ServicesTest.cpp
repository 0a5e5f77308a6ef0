// The services' start, the identifiers they hand the network, the interstitial's cycle and the
// banner's, over a fake network whose events come from another thread.

#include <gtest/gtest.h>

#include "tests/game/ads/AdsWorld.h"

namespace ads_test {
namespace {

TEST(Services, StartInitialisesThenLoadsAnInterstitialAndAVideoButNoBanner) {
  AdsWorld w;
  EXPECT_EQ(w.network->Calls(),
            "init(account-app) inter1(account-inter) inter1.load video.load(account-video)");
  EXPECT_EQ(w.Journal(), "log:预加载视频...");
  EXPECT_TRUE(w.Services().IsInsertAdLoading());
  EXPECT_TRUE(w.Services().IsRewardAdLoading());
  EXPECT_EQ(&w.Services().Owner().GetScene(), &w.runtime.PersistentScene());
}

TEST(Services, TestModeReplacesEveryIdentifierAndNoneIsEverLogged) {
  for (bool testMode : {false, true}) {
    SCOPED_TRACE(testMode ? "test mode" : "account");
    AdsWorld w({.testMode = testMode});
    w.LoadAll();
    w.Services().SetBannerActive(true);
    w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
    const std::string calls = w.network->Calls();
    const std::string used = testMode ? "test-" : "account-";
    const std::string unused = testMode ? "account-" : "test-";
    for (const char* kind : {"app)", "inter)", "video)", "banner)"}) {
      EXPECT_NE(calls.find(used + kind), std::string::npos) << calls;
    }
    EXPECT_EQ(calls.find(unused), std::string::npos) << "no identifier of the other set reaches the network";
    for (const auto& line : w.log.Lines()) {
      EXPECT_EQ(line.text.find("account-"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("test-"), std::string::npos) << line.text;
    }
    EXPECT_EQ(w.Journal().find("-app"), std::string::npos);
  }
}

TEST(Services, TwoInterstitialShowsInARowShowOneAdvert) {
  AdsWorld w;
  w.LoadAll();
  std::size_t mark = w.network->calls.size();
  w.Services().ShowInterstitial();
  w.Services().ShowInterstitial();
  EXPECT_EQ(w.network->Calls(mark), "inter1.show") << "the second finds it no longer ready";
  EXPECT_EQ(w.log.Count("Interstitial was loaded succesfully!"), 1);
  EXPECT_EQ(w.Journal(), "log:预加载视频...") << "the interstitial line goes to the console only";
}

TEST(Services, NoSecondInterstitialWhileOneIsLoadingOrLoaded) {
  AdsWorld w;
  std::size_t mark = w.network->calls.size();
  w.Services().InitializeAds();  // asks again while the first one loads
  w.network->InterstitialLoaded();
  w.Frame();
  w.Services().InitializeAds();  // and again once it is loaded
  EXPECT_EQ(w.network->Calls(mark).find("inter2"), std::string::npos) << w.network->Calls(mark);
  EXPECT_EQ(w.network->interstitials.size(), 1u);
}

TEST(Services, AClosedInterstitialIsDestroyedAndTheNextOneLoads) {
  AdsWorld w;
  w.LoadAll();
  w.Services().ShowInterstitial();
  std::size_t mark = w.network->calls.size();
  w.network->Raise(w.network->interstitials[0]->OnAdClosed);
  EXPECT_EQ(w.network->Calls(mark), "") << "the event waits for the game loop";
  w.Frame();
  EXPECT_EQ(w.network->Calls(mark), "inter1.destroy inter2(account-inter) inter2.load");
  EXPECT_TRUE(w.Services().IsInsertAdLoading());
}

// A no-fill or an error is tried again after 2 s, then 4, 8, ... up to 30 s while failures go on;
// a success brings the delay back to 2 s. A press on a video control while none is on its way asks
// for one at once, and a load the network never answers is asked for again after 20 s.
TEST(Services, AFailedLoadIsTriedAgainAtDoublingDelays) {
  AdsWorld w;
  auto loads = [&](std::size_t mark, std::string_view what) {
    const std::string calls = w.network->Calls(mark);
    int count = 0;
    for (std::size_t at = calls.find(what); at != std::string::npos; at = calls.find(what, at + 1)) ++count;
    return count;
  };
  auto failBoth = [&] {
    w.network->Raise(w.network->interstitials.back()->OnAdFailedToLoad, {"No fill", {}});
    w.network->Raise(w.network->video.OnAdFailedToLoad, {"No fill", {}});
    w.Frame();
  };
  failBoth();
  EXPECT_EQ(w.Journal(), "log:预加载视频... | log:插屏加载失败：No fill | log:视频加载失败：No fill");
  EXPECT_FALSE(w.Services().IsRewardAdLoading());
  for (float delay : {2.0f, 4.0f, 8.0f, 16.0f, 30.0f, 30.0f}) {
    SCOPED_TRACE(delay);
    std::size_t mark = w.network->calls.size();
    w.Frame(static_cast<int>(delay * 60.0f) - 3);
    EXPECT_EQ(w.network->Calls(mark), "") << "not before the delay";
    w.Frame(6);
    EXPECT_EQ(loads(mark, "video.load"), 1);
    EXPECT_EQ(loads(mark, ".load") - 1, 1) << "one fresh interstitial: " << w.network->Calls(mark);
    failBoth();
  }
  // Loaded at last: the next failure waits 2 s again.
  w.Frame(30 * 60);
  w.LoadAll();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  w.network->Raise(w.network->video.OnAdClosed);
  w.Frame();
  failBoth();
  std::size_t mark = w.network->calls.size();
  w.Frame(2 * 60 + 3);
  EXPECT_EQ(loads(mark, "video.load"), 1) << w.network->Calls(mark);

  // A press while none is on its way: a load at once.
  failBoth();
  mark = w.network->calls.size();
  w.Services().ShowRewardedVideoAd(VIDEO_PLACE::COINS);
  EXPECT_EQ(loads(mark, "video.load"), 1);
  EXPECT_TRUE(w.Services().IsRewardAdLoading());
  // ...which the network never answers: asked for again after 20 s, and said in the log.
  mark = w.network->calls.size();
  w.Frame(20 * 60 - 3);
  EXPECT_EQ(loads(mark, "video.load"), 0);
  w.Frame(2 * 60 + 6);
  EXPECT_EQ(loads(mark, "video.load"), 1) << w.network->Calls(mark);
  EXPECT_EQ(w.log.Count("a rewarded video load had no answer in 20 s"), 1);
}

// --- banner ------------------------------------------------------------------------------------------

TEST(Banner, ShownHiddenAndShownAgainReusesTheView) {
  AdsWorld w;
  std::size_t mark = w.network->calls.size();
  w.Services().SetBannerActive(true);  // the shop opens
  w.network->Raise(w.network->banners[0]->OnAdLoaded);
  w.Frame();
  w.Services().SetBannerActive(false);  // the shop closes
  w.Services().SetBannerActive(true);   // the game-over screen opens
  EXPECT_EQ(w.network->Calls(mark), "banner1(account-banner) banner1.load banner1.hide banner1.show");
}

TEST(Banner, OneThatFinishesLoadingAfterItsScreenClosedIsHiddenAtOnce) {
  AdsWorld w;
  w.Services().SetBannerActive(true);
  w.Services().SetBannerActive(false);
  std::size_t mark = w.network->calls.size();
  w.network->Raise(w.network->banners[0]->OnAdLoaded);
  w.Frame();
  EXPECT_EQ(w.network->Calls(mark), "banner1.hide");
}

TEST(Banner, AFailedBannerIsDestroyedAndRequestedAgainWhenNextWanted) {
  AdsWorld w;
  w.Services().SetBannerActive(true);
  w.network->Raise(w.network->banners[0]->OnAdFailedToLoad, {"No fill", {}});
  w.Frame();
  EXPECT_EQ(w.Services().CurrentBanner(), nullptr);
  EXPECT_NE(w.Journal().find("log:Banner加载失败：No fill"), std::string::npos);
  std::size_t mark = w.network->calls.size();
  w.Services().SetBannerActive(false);
  w.Services().SetBannerActive(true);
  EXPECT_EQ(w.network->Calls(mark), "banner2(account-banner) banner2.load");
}

TEST(Banner, ALateEventOfAReplacedViewLeavesTheNewOneAlone) {
  AdsWorld w;
  w.Services().SetBannerActive(true);
  w.Services().InitializeBanner();  // a fresh request replaces the view
  std::size_t mark = w.network->calls.size();
  w.network->Raise(w.network->banners[0]->OnAdFailedToLoad, {"late", {}});
  w.network->Raise(w.network->banners[0]->OnAdLoaded);
  w.Frame();
  EXPECT_EQ(w.network->Calls(mark), "");
  EXPECT_EQ(w.Services().CurrentBanner(), w.network->banners[1].get());
}

TEST(Banner, RenewedAfterThirtySecondsOnScreenOfRealTime) {
  struct Case {
    const char* name;
    double shownFirst;  // seconds on screen before its screen closes
    double hiddenFor;   // then hidden (does not count)
    double shownAgain;  // then on screen again
    bool renewed;
  };
  const Case cases[] = {
      {"29 s on screen is reused", 29.0, 0.0, 0.0, false},
      {"hidden time does not count", 20.0, 600.0, 5.0, false},
      {"30 s over two showings", 20.0, 60.0, 10.0, true},
      {"30 s in one showing", 30.0, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.Services().SetBannerActive(true);
    w.network->Raise(w.network->banners[0]->OnAdLoaded);
    w.Frame();
    w.clock->AdvanceSeconds(c.shownFirst);
    w.Services().SetBannerActive(false);
    w.clock->AdvanceSeconds(c.hiddenFor);
    if (c.shownAgain > 0.0) {
      w.Services().SetBannerActive(true);
      w.clock->AdvanceSeconds(c.shownAgain);
      w.Services().SetBannerActive(false);
    }
    w.Services().SetBannerActive(true);
    EXPECT_EQ(w.network->banners.size(), c.renewed ? 2u : 1u);
  }
}

TEST(Banner, OneThatStaysOnScreenIsRenewedOnceItsTimeIsUp) {
  AdsWorld w;
  w.Services().SetBannerActive(true);
  w.network->Raise(w.network->banners[0]->OnAdLoaded);
  w.Frame();
  w.clock->AdvanceSeconds(29.9);
  w.Frame();
  EXPECT_EQ(w.network->banners.size(), 1u);
  w.clock->AdvanceSeconds(0.1);
  std::size_t mark = w.network->calls.size();
  w.Frame();
  EXPECT_EQ(w.network->Calls(mark), "banner1.destroy banner2(account-banner) banner2.load");
  w.clock->AdvanceSeconds(60.0);
  w.Frame();
  EXPECT_EQ(w.network->banners.size(), 2u) << "the new one counts from when it shows, not from its request";
}

}  // namespace
}  // namespace ads_test
