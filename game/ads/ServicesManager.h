#pragma once
// The game's only contact with the advertising network (platform/ads): it loads and shows a
// banner while the shop or the game-over screen wants one, an interstitial when the game asks for
// it, and rewarded videos, remembering why each video was asked for (VIDEO_PLACE) and handing that
// reason to the game manager when the network reports the reward earned.
//
// One services object exists for the run of the program: the first game manager instantiates it
// from its template and keeps it across scene loads. Every other component reaches it through
// Instance(). A second object removes its own component and leaves the slot as it was.
//
// Threads. The network reports its events on a thread of its own. Every event is handed to the
// game loop through a queue that is drained once a frame, in the frame's first phase (before any
// fixed step or update); only then does its handler run. Nothing here locks.
//
// Which advert an event belongs to: a handler ignores an event from a banner view or interstitial
// that has since been replaced, so a late failure of an old view never destroys the new one.
//
// Rewards. One request earns one reward. A shown video owes at most one reward: it is granted on
// the first rewarded event after the show and never on an event without a show. In developer mode
// (--dev) the reward is granted at once when asked for, and the video's own rewarded event for
// that request grants nothing more.
//
// Banner renewal: a banner that has been on screen for kBannerRenewal of real time (the monotonic
// clock, which the wall clock's changes do not move) is replaced by a fresh one, at the next
// SetBannerActive(true) or while it stays on screen.
//
// Loads that fail are tried again. A video or an interstitial that failed to load (a no-fill, an
// error) is requested again kFirstRetryDelay later, then at doubling delays up to kMaxRetryDelay
// while failures go on; a load the network never answers is asked for again after kLoadTimeout; and
// asking for a video while none is ready or on its way requests one at once. So an advert kind never
// stays unavailable for the rest of a session. The delays run on game time (they hold under a
// full-screen advert, and repeat exactly in runs of fixed frames).
//
// An interstitial is not shown while a rewarded video is on screen: it would cover the video the
// player is watching for a reward, and a network may then never report the video closed.
//
// Without a network installed (--no-ads, or adverts off in the settings) nothing is loaded or
// shown; a rewarded video reports that none is loaded, as when the network has none.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "game/ads/VideoPlace.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/ads/MonotonicClock.h"

namespace spinward {

class ServicesManager : public engine::Component {
  ENGINE_COMPONENT(ServicesManager)

 public:
  static constexpr platform::MonotonicClock::Duration kBannerRenewal = std::chrono::seconds(30);
  // Drains the network's events after input and the interface, before the frame's game code.
  static constexpr int kEventPumpOrder = 20;
  static constexpr float kFirstRetryDelay = 2.0f;  // seconds of game time
  static constexpr float kMaxRetryDelay = 30.0f;
  static constexpr float kLoadTimeout = 20.0f;

  static engine::Ref<ServicesManager> Instance() { return instance; }

  // Configured with the template: the advertising account data, and the network's published
  // test identifiers that replace them when enableTestMode is set. Never logged.
  bool enableTestMode = false;
  std::string appID;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedVideoAdsID;
  platform::AdIdentifiers testIdentifiers;
  // Real time for the banner renewal; tests move a manual clock.
  std::shared_ptr<const platform::MonotonicClock> clock = std::make_shared<platform::SteadyClock>();

  // Virtual so that the game's own tests can stand in for the services.
  virtual void ShowInterstitial();
  // While held (the end of a run is being shown), an interstitial or a banner asked for waits and
  // comes up when the hold is released, if it is still wanted then.
  void HoldAdverts(bool hold);
  bool AdvertsHeld() const { return advertsHeld_; }
  virtual void ShowRewardedVideoAd(VIDEO_PLACE place);
  virtual void SetBannerActive(bool active);
  void InitializeAds();
  void InitializeBanner();
  void ShowBanner();
  void DestroyBanner();

  // The handlers, on the game loop. `sender` is the advert the event came from, or null once it
  // is gone.
  void HandleOnBannerAdLoaded(const platform::BannerView* sender, const platform::AdEventArgs& args);
  void HandleOnBannerAdError(const platform::BannerView* sender, const platform::AdEventArgs& args);
  void HandleOnInterstialAdClosed(const platform::Interstitial* sender, const platform::AdEventArgs& args);
  void HandleInterstialLoaded(const platform::Interstitial* sender, const platform::AdEventArgs& args);
  void HandleInterstialError(const platform::Interstitial* sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoLoaded(const platform::RewardedVideo* sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoError(const platform::RewardedVideo* sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoClosed(const platform::RewardedVideo* sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(const platform::RewardedVideo* sender,
                                      const platform::AdEventArgs& args);

  // Adverts come at all (a network is installed): without them no banner shows and no video
  // control is offered.
  virtual bool AdsEnabled() const { return platform::AdNetwork::Instance() != nullptr; }
  // A rewarded video is loaded and would show now.
  virtual bool IsRewardedVideoReady() const { return rewardVideoAd && rewardVideoAd->IsLoaded(); }

  // State, for the screens and tests.
  bool IsRewardAdLoading() const { return isRewardAdLoading; }
  bool IsInsertAdLoading() const { return isInsertAdLoading; }
  bool IsBannerActive() const { return isBannerActive; }
  VIDEO_PLACE VideoPlace() const { return videoPlace; }
  const platform::BannerView* CurrentBanner() const { return bannerView.get(); }
  const platform::Interstitial* CurrentInterstitial() const { return interstitial.get(); }
  // Events handed over by the network and not yet handled.
  std::size_t PendingEvents() const { return loop_.queue ? loop_.queue->Pending() : 0; }

  // Copies the build's advertising settings into a services template.
  void Configure(const platform::AdSettings& settings);
  // A rewarded video is on screen (shown, not yet reported closed).
  bool IsVideoOnScreen() const { return videoOnScreen_; }

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<platform::BannerView> bannerView;
  std::shared_ptr<platform::Interstitial> interstitial;
  platform::RewardedVideo* rewardVideoAd = nullptr;  // the network's shared object, once obtained
  bool isRewardAdLoading = false;
  bool isInsertAdLoading = false;
  bool isBannerActive = false;
  VIDEO_PLACE videoPlace = VIDEO_PLACE::DEFAULT;

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedVideoAd();
  // The next try after a failed load, at the kind's current delay, which then doubles.
  void RetryInterstitial();
  void RetryRewardedVideoAd();
  static float NextDelay(float& delay);
  void GrantReward() const;
  void LogOnScreen(std::string_view message) const;

  // Wraps a handler so that the network's event (any thread) only posts it to the game loop.
  template <class Sender>
  platform::AdEvent::Handler OnGameLoop(std::weak_ptr<Sender> sender,
                                        void (ServicesManager::*handler)(const Sender*,
                                                                         const platform::AdEventArgs&));
  platform::AdEvent::Handler OnGameLoop(platform::RewardedVideo& sender,
                                        void (ServicesManager::*handler)(const platform::RewardedVideo*,
                                                                         const platform::AdEventArgs&));

  // The banner's time on screen, for the renewal.
  platform::MonotonicClock::Duration BannerOnScreen() const;
  void BannerAppears();
  void BannerGoes();
  bool bannerLoaded_ = false;
  platform::MonotonicClock::Duration bannerOnScreen_{0};  // before the current showing
  std::optional<platform::MonotonicClock::Duration> bannerShownSince_;

  bool rewardOwed_ = false;  // the video on screen has not granted its reward yet
  bool videoOnScreen_ = false;
  float videoRetryDelay_ = kFirstRetryDelay;
  float interstitialRetryDelay_ = kFirstRetryDelay;
  float videoLoadingFor_ = 0.0f;  // game time since the pending video load was asked for
  float interstitialLoadingFor_ = 0.0f;

  bool advertsHeld_ = false;
  bool interstitialDue_ = false;  // asked for while held
  bool bannerDue_ = false;        // SetBannerActive(true) while held

  // Run-time plumbing, never copied from the template.
  struct Loop {
    std::shared_ptr<platform::MainThreadQueue> queue;
    std::shared_ptr<engine::FrameSystem> pump;
    Loop() = default;
    Loop(const Loop&) {}
    Loop& operator=(const Loop&) { return *this; }
  };
  Loop loop_;

  static inline engine::Ref<ServicesManager> instance;
};

}  // namespace spinward
