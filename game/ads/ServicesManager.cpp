/*
 * Turns the game's requests for banners, interstitials and rewarded videos into calls on the
 * advertising network, and brings the network's answers back to the game loop. OnGameLoop wraps a
 * handler so that an event only posts work to the queue, and EventPump drains that queue in
 * BeginFrame. The handlers then update the loading, timing and reward state and ask for the next
 * advert or a later retry, while OnUpdate looks after banner renewal and unanswered loads.
 * OnCreate has to run before the first request, because the wrapped handlers capture the queue it
 * makes.
 */
#include "game/ads/ServicesManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/system/Application.h"
#include "game/core/GameManager.h"
#include "game/screens/UIManager.h"

namespace spinward {
namespace {

using platform::AdEventArgs;
using platform::AdNetwork;

// Drains the services' event queue in the frame's first phase.
class EventPump : public engine::FrameSystem {
 public:
  // Keeps a plain reference, so the queue must outlive the pump; OnDestroy therefore drops the
  // pump first.
  explicit EventPump(platform::MainThreadQueue& queue) : queue_(queue) {}
  void BeginFrame() override { queue_.Drain(); }

 private:
  platform::MainThreadQueue& queue_;
};

}  // namespace

// --- the one services object ----------------------------------------------------------------------

void ServicesManager::OnCreate() {
  // A duplicate leaves before it has a queue or pump, so its OnDestroy finds nothing to unregister
  // and does not clear the slot.
  if (instance) {
    engine::Destroy(*this);
    return;
  }
  instance = engine::Ref<ServicesManager>(this);
  loop_.queue = std::make_shared<platform::MainThreadQueue>();
  loop_.pump = std::make_shared<EventPump>(*loop_.queue);
  engine::Runtime::Current().AddSystem(*loop_.pump, kEventPumpOrder);
}

void ServicesManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
  // Unregistered before the pointer is dropped: the runtime was given a reference to the pump and
  // would otherwise call a dead object next frame.
  if (loop_.pump) engine::Runtime::Current().RemoveSystem(*loop_.pump);
  // Events still on their way find no queue and are dropped.
  loop_.pump.reset();
  loop_.queue.reset();
}

// Copies the identifiers as they are; the test ones replace them only in OnStart, so a template
// holds both sets.
void ServicesManager::Configure(const platform::AdSettings& settings) {
  enableTestMode = settings.enableTestMode;
  appID = settings.account.appID;
  bannerID = settings.account.bannerID;
  interstitialID = settings.account.interstitialID;
  rewardedVideoAdsID = settings.account.rewardedVideoAdsID;
  testIdentifiers = settings.testIdentifiers;
}

// The swap has to come before InitializeAds, which passes these identifiers to the network. No
// banner is requested here: that waits for SetBannerActive or InitializeBanner.
void ServicesManager::OnStart() {
  if (enableTestMode) {
    appID = testIdentifiers.appID;
    bannerID = testIdentifiers.bannerID;
    interstitialID = testIdentifiers.interstitialID;
    rewardedVideoAdsID = testIdentifiers.rewardedVideoAdsID;
  }
  InitializeAds();
}

void ServicesManager::InitializeAds() {
  if (AdNetwork* network = AdNetwork::Instance()) network->Initialize(appID);
  RequestInterstitial();
  RequestRewardedVideoAd();
}

void ServicesManager::LogOnScreen(std::string_view message) const {
  if (auto ui = UIManager::Instance()) ui->Log(message);
}

// The handler is stored in the advert's own event, so it holds the advert weakly; a shared pointer
// there would make a cycle that keeps the advert alive.
template <class Sender>
platform::AdEvent::Handler ServicesManager::OnGameLoop(std::weak_ptr<Sender> sender,
                                                       void (ServicesManager::*handler)(const Sender*,
                                                                                        const AdEventArgs&)) {
  // Runs on the network's thread: it touches nothing but the queue. The posted work runs in this
  // object's own drain, so `this` is alive whenever it runs.
  std::weak_ptr<platform::MainThreadQueue> queue = loop_.queue;
  return [queue, sender, handler, self = this](const AdEventArgs& args) {
    if (auto target = queue.lock()) {
      // The arguments are copied because the work runs in a later drain, after the network's call
      // has returned. The sender is locked only then, so an advert released in between reaches the
      // handler as null; one still alive is held until the handler ends, even if the handler
      // resets the member.
      target->Post([sender, handler, self, args] {
        std::shared_ptr<Sender> from = sender.lock();
        (self->*handler)(from.get(), args);
      });
    }
  };
}

// The rewarded video belongs to the network and is one shared object, so a raw pointer is carried,
// and its handlers have no replaced sender to filter out.
platform::AdEvent::Handler ServicesManager::OnGameLoop(
    platform::RewardedVideo& sender,
    void (ServicesManager::*handler)(const platform::RewardedVideo*, const AdEventArgs&)) {
  std::weak_ptr<platform::MainThreadQueue> queue = loop_.queue;
  return [queue, from = &sender, handler, self = this](const AdEventArgs& args) {
    if (auto target = queue.lock())
      target->Post([from, handler, self, args] { (self->*handler)(from, args); });
  };
}

// --- banner -----------------------------------------------------------------------------------------

void ServicesManager::InitializeBanner() {
  AdNetwork* network = AdNetwork::Instance();
  if (!network) return;
  network->Initialize(appID);
  RequestBanner();
}

void ServicesManager::RequestBanner() {
  AdNetwork* network = AdNetwork::Instance();
  if (!network) return;
  // The old view is destroyed while it can still be reached, as the next assignment gives up this
  // pointer to it. Its time on screen is cleared below, so the new view starts from zero.
  if (bannerView) bannerView->Destroy();
  bannerView = network->CreateBanner(bannerID, platform::AdSize::Banner, platform::AdPosition::Bottom);
  bannerLoaded_ = false;
  bannerOnScreen_ = {};
  bannerShownSince_.reset();
  // Subscribed before the load starts, so that a network that answers at once is heard.
  std::weak_ptr<platform::BannerView> sender = bannerView;
  bannerView->OnAdLoaded.Subscribe(OnGameLoop(sender, &ServicesManager::HandleOnBannerAdLoaded));
  bannerView->OnAdFailedToLoad.Subscribe(OnGameLoop(sender, &ServicesManager::HandleOnBannerAdError));
  bannerView->LoadAd(network->BuildRequest());
}

void ServicesManager::HandleOnBannerAdLoaded(const platform::BannerView* sender, const AdEventArgs&) {
  if (!sender || sender != bannerView.get()) return;
  bannerLoaded_ = true;
  // A banner that finishes loading while no screen wants it does not stay on screen.
  if (!isBannerActive) {
    bannerView->Hide();
    return;
  }
  BannerAppears();
}

// A failed banner gets no timed retry. With the view gone, the next SetBannerActive(true) takes
// the request branch.
void ServicesManager::HandleOnBannerAdError(const platform::BannerView* sender, const AdEventArgs& args) {
  if (!sender || sender != bannerView.get()) return;
  LogOnScreen("Banner加载失败：" + args.message);
  DestroyBanner();
}

void ServicesManager::SetBannerActive(bool active) {
  isBannerActive = active;
  if (active) {
    // Hiding keeps the view and its accumulated time. A banner hidden after 12 s comes back as the
    // same view and is renewed after 18 s more; at exactly 30 s it is replaced.
    if (bannerView && BannerOnScreen() < kBannerRenewal) {
      bannerView->Show();
      BannerAppears();
    } else {
      RequestBanner();  // replaces any old view
    }
  } else if (bannerView) {
    bannerView->Hide();
    BannerGoes();
  }
}

void ServicesManager::ShowBanner() {
  if (!bannerView) return;
  bannerView->Show();
  BannerAppears();
}

// The accumulated time may stay, since without a view nothing is shown until RequestBanner, which
// clears it.
void ServicesManager::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
  bannerLoaded_ = false;
  bannerShownSince_.reset();
}

// Finished showings plus the current one, if any: 12 s stored and 5 s since the banner reappeared
// give 17 s.
platform::MonotonicClock::Duration ServicesManager::BannerOnScreen() const {
  return bannerOnScreen_ +
         (bannerShownSince_ ? clock->Now() - *bannerShownSince_ : platform::MonotonicClock::Duration{});
}

void ServicesManager::BannerAppears() {
  // Waiting time does not count: a view shown before it has loaded starts its clock when the
  // loaded event calls this again. A repeated call keeps the first start time.
  if (bannerLoaded_ && !bannerShownSince_) bannerShownSince_ = clock->Now();
}

void ServicesManager::BannerGoes() {
  // The sum must be stored before the start time is cleared, or the current showing would be lost.
  // With no showing under way the total stays the same.
  bannerOnScreen_ = BannerOnScreen();
  bannerShownSince_.reset();
}

void ServicesManager::OnUpdate() {
  // A banner that stays up is renewed once it has been on screen long enough.
  if (isBannerActive && bannerShownSince_ && BannerOnScreen() >= kBannerRenewal) RequestBanner();
  // A load the network never answers is taken for a failed one.
  const float dt = engine::Runtime::Current().GetTime().deltaTime;
  // The counter advances only while a load is pending, as the addition sits behind the flag.
  if (isRewardAdLoading && (videoLoadingFor_ += dt) >= kLoadTimeout) {
    engine::Log::Warning("adverts: a rewarded video load had no answer in " +
                         std::to_string(static_cast<int>(kLoadTimeout)) + " s; it is asked for again");
    // Cleared first, because the request returns early while the flag is set. The video is the
    // same shared object afterwards, so a late answer to the old load is still handled.
    isRewardAdLoading = false;
    RequestRewardedVideoAd();
  }
  if (isInsertAdLoading && (interstitialLoadingFor_ += dt) >= kLoadTimeout) {
    engine::Log::Warning("adverts: an interstitial load had no answer in " +
                         std::to_string(static_cast<int>(kLoadTimeout)) + " s; it is asked for again");
    // Here the request makes a new interstitial, so a late answer from the old one is ignored by
    // the sender check.
    isInsertAdLoading = false;
    RequestInterstitial();
  }
}

// Returns the current delay and stores the next: successive failures wait 2, 4, 8, 16, 30 and then
// 30 s, since 32 is capped. A successful load sets it back to 2.
float ServicesManager::NextDelay(float& delay) {
  const float now = delay;
  delay = std::min(delay * 2.0f, kMaxRetryDelay);
  return now;
}

void ServicesManager::RetryInterstitial() {
  // With a retry already scheduled, a further failure neither adds a second one nor doubles the
  // delay.
  if (!IsInvoking("RequestInterstitial")) Invoke("RequestInterstitial", NextDelay(interstitialRetryDelay_));
}

void ServicesManager::RetryRewardedVideoAd() {
  if (!IsInvoking("RequestRewardedVideoAd")) Invoke("RequestRewardedVideoAd", NextDelay(videoRetryDelay_));
}

// Resolves the names that the retries pass to Invoke, so the strings here and there must stay the
// same.
engine::Method ServicesManager::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("RequestInterstitial", &ServicesManager::RequestInterstitial),
                 engine::Bind("RequestRewardedVideoAd", &ServicesManager::RequestRewardedVideoAd)},
                Component::FindMethod(name));
}

// --- interstitial -------------------------------------------------------------------------------------

void ServicesManager::RequestInterstitial() {
  AdNetwork* network = AdNetwork::Instance();
  if (!network) return;
  if (interstitial && (isInsertAdLoading || interstitial->IsLoaded())) return;
  // This request takes the place of any scheduled retry, which would otherwise still fire later.
  CancelInvoke("RequestInterstitial");
  isInsertAdLoading = true;
  interstitialLoadingFor_ = 0.0f;
  interstitial = network->CreateInterstitial(interstitialID);
  std::weak_ptr<platform::Interstitial> sender = interstitial;
  interstitial->OnAdClosed.Subscribe(OnGameLoop(sender, &ServicesManager::HandleOnInterstialAdClosed));
  interstitial->OnAdLoaded.Subscribe(OnGameLoop(sender, &ServicesManager::HandleInterstialLoaded));
  interstitial->OnAdFailedToLoad.Subscribe(OnGameLoop(sender, &ServicesManager::HandleInterstialError));
  interstitial->LoadAd(network->BuildRequest());
}

void ServicesManager::HandleInterstialLoaded(const platform::Interstitial* sender, const AdEventArgs&) {
  if (!sender || sender != interstitial.get()) return;
  isInsertAdLoading = false;
  interstitialRetryDelay_ = kFirstRetryDelay;
}

void ServicesManager::HandleInterstialError(const platform::Interstitial* sender, const AdEventArgs& args) {
  if (!sender || sender != interstitial.get()) return;
  LogOnScreen("插屏加载失败：" + args.message);
  isInsertAdLoading = false;
  RetryInterstitial();
}

// A closed interstitial is spent, so the next one is loaded straight away. The request goes ahead
// only if the destroyed one no longer reports itself loaded.
void ServicesManager::HandleOnInterstialAdClosed(const platform::Interstitial* sender, const AdEventArgs&) {
  if (!sender || sender != interstitial.get()) return;
  interstitial->Destroy();
  RequestInterstitial();
}

void ServicesManager::ShowInterstitial() {
  // A caller that asks while none is ready simply gets none; nor does one while a video is watched.
  if (!interstitial || !interstitial->IsLoaded() || videoOnScreen_) return;
  engine::Log::Info("Interstitial was loaded succesfully!");
  interstitial->Show();
}

// --- rewarded video -------------------------------------------------------------------------------------

void ServicesManager::RequestRewardedVideoAd() {
  AdNetwork* network = AdNetwork::Instance();
  if (!network) return;
  if (rewardVideoAd) {
    // One load at a time, and none while a video is ready. A retry that fires in either state ends
    // here.
    if (isRewardAdLoading || rewardVideoAd->IsLoaded()) return;
  } else {
    // The shared object's subscriptions are made once for the whole run.
    rewardVideoAd = &network->GetRewardedVideo();
    rewardVideoAd->OnAdLoaded.Subscribe(
        OnGameLoop(*rewardVideoAd, &ServicesManager::HandleRewardBasedVideoLoaded));
    rewardVideoAd->OnAdRewarded.Subscribe(
        OnGameLoop(*rewardVideoAd, &ServicesManager::HandleRewardBasedVideoRewarded));
    rewardVideoAd->OnAdFailedToLoad.Subscribe(
        OnGameLoop(*rewardVideoAd, &ServicesManager::HandleRewardBasedVideoError));
    rewardVideoAd->OnAdClosed.Subscribe(
        OnGameLoop(*rewardVideoAd, &ServicesManager::HandleRewardBasedVideoClosed));
  }
  CancelInvoke("RequestRewardedVideoAd");
  isRewardAdLoading = true;
  videoLoadingFor_ = 0.0f;
  rewardVideoAd->LoadAd(network->BuildRequest(), rewardedVideoAdsID);
  LogOnScreen("预加载视频...");
}

void ServicesManager::HandleRewardBasedVideoLoaded(const platform::RewardedVideo*, const AdEventArgs&) {
  isRewardAdLoading = false;
  videoRetryDelay_ = kFirstRetryDelay;
}

void ServicesManager::HandleRewardBasedVideoError(const platform::RewardedVideo*, const AdEventArgs& args) {
  LogOnScreen("视频加载失败：" + args.message);
  isRewardAdLoading = false;
  RetryRewardedVideoAd();
}

void ServicesManager::HandleRewardBasedVideoClosed(const platform::RewardedVideo*, const AdEventArgs&) {
  // A rewarded event handled after the closed one therefore grants nothing; the reward has to be
  // reported before the close.
  rewardOwed_ = false;
  videoOnScreen_ = false;
  // A load asked for while the video was up may have been dropped by the network: asked again.
  isRewardAdLoading = false;
  RequestRewardedVideoAd();
}

void ServicesManager::ShowRewardedVideoAd(VIDEO_PLACE place) {
  // Stored before anything is granted, because GrantReward passes this place on. In developer mode
  // the reward comes even when no video is loaded.
  videoPlace = place;
  const bool grantedAtOnce = engine::Application::IsDeveloperMode();
  if (grantedAtOnce) GrantReward();
  if (!rewardVideoAd || !rewardVideoAd->IsLoaded()) {
    LogOnScreen("视频广告未加载！");
    // None on its way (the last load failed): asked for now rather than at the next try.
    if (!isRewardAdLoading) RequestRewardedVideoAd();
    return;
  }
  LogOnScreen("Rewarded was loaded succesfully!");
  // One request earns one reward: in developer mode it was granted above.
  rewardOwed_ = !grantedAtOnce;
  // The debt is set before the show. If the video still reports itself loaded afterwards, it did
  // not come up, and the debt is withdrawn so that no later event can pay it.
  rewardVideoAd->Show();
  // A network that keeps the video loaded did not show it (another advert held the screen).
  videoOnScreen_ = !rewardVideoAd->IsLoaded();
  if (!videoOnScreen_) rewardOwed_ = false;
}

void ServicesManager::HandleRewardBasedVideoRewarded(const platform::RewardedVideo*, const AdEventArgs&) {
  LogOnScreen("视频广告奖励位置：" + std::string(ToString(videoPlace)));
  // A second rewarded event for the same show stops here. The debt is cleared before granting, so
  // a new video asked for during the grant keeps its own.
  if (!rewardOwed_) return;
  rewardOwed_ = false;
  GrantReward();
}

void ServicesManager::GrantReward() const {
  // Looked up at every reward: this object outlives the gameplay scenes and their game managers.
  engine::SceneObject* object = engine::FindObject(kGameManagerObjectName);
  // With no game manager in the scene the reward is dropped; it is not kept for a later one.
  if (GameManager* manager = object ? object->Get<GameManager>() : nullptr)
    manager->OnVideoReward(videoPlace);
}

}  // namespace spinward
