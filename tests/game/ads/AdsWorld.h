/*
 * Runs the ad services against scripted network answers and records what they do as plain strings
 * that a test can compare. AdsWorld puts its fakes into process-wide slots before the scene
 * starts, so the services find them when the first frame creates them. Requests flow from the
 * services into the network's call list; answers flow back when a test invokes an event, and a
 * later Frame lets the services act on them. The scene's panel switcher writes to a journal that
 * AdsWorld owns. Teardown shuts the runtime down before it clears the slots.
 */
#pragma once
// The ad services in a few lines: a gameplay scene with a real game manager (its rewards are what
// the tests observe) and a recording panel switcher (the on-screen log), over a fake advertising
// network that records every call it gets and lets a test raise any event, on this thread or on
// another one. The services come from their template, as in the game, on the first frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/system/Application.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/screens/UIManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/MonotonicClock.h"
#include "platform/settings/SettingsStore.h"

namespace ads_test {

using platform::AdEventArgs;
using spinward::GameManager;
using spinward::ServicesManager;
using spinward::VIDEO_PLACE;

inline constexpr float kFrame = 1.0f / 60.0f;

// Raises an event the way the network does: from a thread of its own.
template <class F>
void FromNetworkThread(F raise) {
  // Joining at once means every handler has returned before the test continues, so the recorded
  // lists can be read without a lock. A handler that waited for the test's thread would hang here.
  std::thread thread(raise);
  thread.join();
}

class FakeNetwork : public platform::AdNetwork {
 public:
  std::vector<std::string> calls;  // "init(app)", "banner(id)", "banner1.load", ... in order

  struct Banner : platform::BannerView {
    // A raw pointer, because the network holds its adverts by shared_ptr and an owning pointer
    // back would form a cycle. The network must therefore outlive any use of the advert.
    FakeNetwork* network;
    std::string name;
    void LoadAd(const platform::AdRequest&) override { network->calls.push_back(name + ".load"); }
    void Show() override { network->calls.push_back(name + ".show"); }
    void Hide() override { network->calls.push_back(name + ".hide"); }
    void Destroy() override { network->calls.push_back(name + ".destroy"); }
  };
  struct Interstitial : platform::Interstitial {
    FakeNetwork* network;
    std::string name;
    // LoadAd only records the request; this stays false until the test answers with
    // InterstitialLoaded.
    bool loaded = false;
    void LoadAd(const platform::AdRequest&) override { network->calls.push_back(name + ".load"); }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      network->calls.push_back(name + ".show");
      // Showing uses the advert up, so IsLoaded is false until another load is answered.
      loaded = false;
    }
    void Destroy() override {
      network->calls.push_back(name + ".destroy");
      loaded = false;
    }
  };
  struct Video : platform::RewardedVideo {
    FakeNetwork* network;
    bool loaded = false;
    void LoadAd(const platform::AdRequest&, const std::string& unit) override {
      network->calls.push_back("video.load(" + unit + ")");
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      network->calls.push_back("video.show");
      loaded = false;
    }
  };

  std::vector<std::shared_ptr<Banner>> banners;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  Video video;

  // The video is a member rather than made on request, so its back pointer is set here, before
  // anything can call it.
  FakeNetwork() { video.network = this; }

  void Initialize(const std::string& appId) override { calls.push_back("init(" + appId + ")"); }
  platform::AdRequest BuildRequest() override { return {}; }
  std::shared_ptr<platform::BannerView> CreateBanner(const std::string& unit, platform::AdSize,
                                                     platform::AdPosition) override {
    auto banner = std::make_shared<Banner>();
    banner->network = this;
    // Numbered before the push, so names count from 1: the second banner, made for unit "u",
    // records "banner2(u)" and later "banner2.load".
    banner->name = "banner" + std::to_string(banners.size() + 1);
    calls.push_back(banner->name + "(" + unit + ")");
    banners.push_back(banner);
    return banner;
  }
  std::shared_ptr<platform::Interstitial> CreateInterstitial(const std::string& unit) override {
    auto ad = std::make_shared<Interstitial>();
    ad->network = this;
    ad->name = "inter" + std::to_string(interstitials.size() + 1);
    calls.push_back(ad->name + "(" + unit + ")");
    interstitials.push_back(ad);
    return ad;
  }
  platform::RewardedVideo& GetRewardedVideo() override { return video; }

  // Joins the calls from index `from` on with spaces: with "init(a)", "banner1(b)" and
  // "banner1.load" recorded, Calls(1) gives "banner1(b) banner1.load". An index at or past the end
  // gives an empty string.
  std::string Calls(std::size_t from = 0) const {
    std::string out;
    for (std::size_t i = from; i < calls.size(); ++i) out += (out.empty() ? "" : " ") + calls[i];
    return out;
  }

  // The network's answers, from its own thread.
  void InterstitialLoaded() {
    // Answers for the newest interstitial, so one must have been created. The flag is set before
    // the event, so a handler that asks IsLoaded gets true.
    interstitials.back()->loaded = true;
    FromNetworkThread([ad = interstitials.back()] { ad->OnAdLoaded.Invoke({}); });
  }
  void VideoLoaded() {
    video.loaded = true;
    FromNetworkThread([this] { video.OnAdLoaded.Invoke({}); });
  }
  void Raise(platform::AdEvent& event, AdEventArgs args = {}) {
    // The event can be captured by reference only because the thread is joined before this
    // returns.
    FromNetworkThread([&event, args] { event.Invoke(args); });
  }
};

class RecUIManager : public spinward::UIManager {
  ENGINE_COMPONENT(RecUIManager)
 public:
  std::vector<std::string>* journal = nullptr;
  std::vector<std::thread::id>* threads = nullptr;
  void Log(std::string_view message) override {
    // Only Log adds to both lists, so threads[i] belongs to the i-th "log:" entry, not to
    // journal[i]: OpenBox adds a journal entry without a thread.
    journal->push_back("log:" + std::string(message));
    threads->push_back(std::this_thread::get_id());
  }
  void OpenBox() override { journal->push_back("OpenBox"); }
};

struct AdsOptions {
  bool testMode = false;
  bool developerMode = false;
  bool withNetwork = true;
  std::shared_ptr<platform::AdNetwork> otherNetwork = nullptr;  // installed instead of the fake one
};

struct AdsWorld {
  engine::LogCapture log;
  std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<engine::Template> servicesPrefab = std::make_shared<engine::Template>("Services");
  std::vector<std::string> journal;  // the on-screen log and the panel switcher's calls
  std::vector<std::thread::id> logThreads;
  engine::Runtime runtime;
  GameManager* gm = nullptr;

  explicit AdsWorld(AdsOptions options = {}) {
    GameManager::ResetStaticsForTests();
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    // otherNetwork wins over withNetwork. In either case where the fake is not installed,
    // `network` still exists but its call list stays empty.
    platform::AdNetwork::SetInstance(options.otherNetwork  ? options.otherNetwork
                                     : options.withNetwork ? network
                                                           : nullptr);
    engine::Application::SetDeveloperMode(options.developerMode);
    // Set on the template because the live services do not exist yet. The account and test
    // identifiers differ, so the recorded calls show which set was used.
    auto& services = servicesPrefab->Root().Add<ServicesManager>();
    services.enableTestMode = options.testMode;
    services.appID = "account-app";
    services.bannerID = "account-banner";
    services.interstitialID = "account-inter";
    services.rewardedVideoAdsID = "account-video";
    services.testIdentifiers = {"test-app", "test-banner", "test-inter", "test-video"};
    services.clock = clock;
    runtime.StartScene(
        [this](engine::Scene& scene) {
          auto& ui = scene.Create("Canvas").Add<RecUIManager>();
          // Both pointers are null until set here, and Log and OpenBox use them unchecked.
          ui.journal = &journal;
          ui.threads = &logThreads;
          gm = &scene.Create(std::string(spinward::kGameManagerObjectName)).Add<GameManager>();
          gm->levels.resize(30);
          gm->servicesPrefab = servicesPrefab;
        },
        "GamePlay", 1);
    Frame(2);  // the game manager's first frame makes the services; theirs starts the loads
  }
  ~AdsWorld() {
    // Shutdown comes first, while the network, the journal and the thread list that components
    // point to are still alive.
    runtime.Shutdown();
    platform::AdNetwork::SetInstance(nullptr);
    engine::Application::SetDeveloperMode(false);
  }

  void Frame(int frames = 1) { runtime.Run(frames, kFrame); }
  ServicesManager& Services() const { return *ServicesManager::Instance(); }
  std::string Journal(std::size_t from = 0) const {
    std::string out;
    for (std::size_t i = from; i < journal.size(); ++i) out += (out.empty() ? "" : " | ") + journal[i];
    return out;
  }
  // Both adverts loaded and handed over.
  void LoadAll() {
    // Needs the fake network installed and an interstitial already requested from it. Both events
    // finish on their own threads before the frame runs.
    network->InterstitialLoaded();
    network->VideoLoaded();
    Frame();
  }
  int Keys() const { return platform::SettingsStore::Instance().GetInt("key_amount", 0); }
};

}  // namespace ads_test
