#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>

#include "platform/ads/InlineFunction.h"

namespace platform {

using Duration = MonotonicClock::Duration;
// Run under the network's lock by the worker when due: updates the state and returns the event to
// deliver outside the lock (or nothing, when the advert went away meanwhile). Both are kept inline,
// so scheduling and delivering an event allocate nothing (the schedule keeps its storage).
using Delivery = InlineFunction<void(), 64>;
using Job = InlineFunction<Delivery(), 64>;
using Closing = InlineFunction<void(), 32>;

namespace {

constexpr const char* kNoFill = "No fill";
constexpr const char* kNotInitialised = "the advertising network was not initialised";
constexpr const char* kRewardDescription = "1 reward";

enum class AdState { Idle, Loading, Loaded, Shown, Destroyed };

}  // namespace

struct SimulatedAdNetwork::Core {
  struct Scheduled {
    Duration due;
    unsigned long long sequence;
    Job job;
  };
  struct Banner {
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
  };

  SimulationSettings settings;
  std::shared_ptr<const MonotonicClock> clock;
  mutable std::mutex mutex;
  std::condition_variable wake;     // the worker waits on it
  std::condition_variable settled;  // Settle waits on it
  bool stopping = false;
  bool delivering = false;
  bool initialized = false;
  unsigned long long wakeups = 0;  // times the worker woke from its wait
  unsigned long long nextSerial = 1;
  unsigned long long nextSequence = 0;
  std::mt19937_64 random;
  std::vector<Scheduled> scheduled;

  std::map<unsigned long long, Banner> banners;
  AdScreen::FullScreen fullScreen = AdScreen::FullScreen::None;
  Closing closeShown;  // reports the close of the full-screen advert (under the lock)
  AdState video = AdState::Idle;
  Duration videoEnd{0};
  unsigned long long videoShow = 0;
  bool videoRewarded = false;

  std::thread worker;

  Core(SimulationSettings simulation, std::shared_ptr<const MonotonicClock> source)
      : settings(simulation), clock(std::move(source)), random(simulation.seed) {}

  // Under the lock.
  void Schedule(Duration due, Job job) {
    scheduled.push_back({due, nextSequence++, std::move(job)});
    wake.notify_all();
  }
  void ScheduleNow(Job job) { Schedule(clock->Now(), std::move(job)); }
  // Under the lock: when the load ends, and whether it fills.
  struct LoadOutcome {
    Duration due;
    bool filled;
    const char* message;  // one of the messages above: a constant, carried without a copy
  };
  LoadOutcome Load() {
    if (!initialized) return {clock->Now(), false, kNotInitialised};
    const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(random) < settings.fillRate;
    return {clock->Now() + Seconds(settings.latencySeconds), filled, filled ? "" : kNoFill};
  }
  std::vector<Scheduled>::iterator Earliest() {
    return std::min_element(scheduled.begin(), scheduled.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
  }
  bool AnyDue() {
    auto it = Earliest();
    return it != scheduled.end() && it->due <= clock->Now();
  }

  // Under the lock, which it lets go while the event is delivered: runs the earliest job if it is
  // due and returns true, or returns false when none is.
  bool DeliverNext(std::unique_lock<std::mutex>& lock) {
    auto next = Earliest();
    if (next == scheduled.end() || next->due > clock->Now()) return false;
    Job job = std::move(next->job);
    scheduled.erase(next);
    if (Delivery delivery = job()) {
      delivering = true;
      lock.unlock();
      delivery();
      lock.lock();
      delivering = false;
    }
    return true;
  }

  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (DeliverNext(lock)) continue;
      auto next = Earliest();
      settled.notify_all();
      // Asleep until the next event is due (a manual clock's time moves only with Settle, which
      // wakes the worker when something is due by then), or until new work is scheduled.
      if (next == scheduled.end() || clock->Manual()) {
        wake.wait(lock);
      } else {
        wake.wait_for(lock, next->due - clock->Now());
      }
      ++wakeups;
    }
  }
};

namespace {

using Core = SimulatedAdNetwork::Core;

class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::shared_ptr<Core> core, unsigned long long id) : core_(std::move(core)), id_(id) {}
  ~SimBanner() override {
    if (auto core = core_.lock()) {
      std::lock_guard lock(core->mutex);
      core->banners.erase(id_);
    }
  }

  void LoadAd(const AdRequest& /*request*/) override {
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    Core::Banner& state = core->banners[id_];
    if (state.destroyed) return;
    state.loaded = false;
    Core::LoadOutcome outcome = core->Load();
    std::weak_ptr<SimBanner> self = weak_from_this();
    core->Schedule(outcome.due, [core = core.get(), id = id_, self, outcome]() -> Delivery {
      auto found = core->banners.find(id);
      if (found == core->banners.end() || found->second.destroyed) return {};
      found->second.loaded = outcome.filled;
      return [self, outcome] {
        if (auto banner = self.lock()) {
          (outcome.filled ? banner->OnAdLoaded : banner->OnAdFailedToLoad).Invoke({outcome.message, {}});
        }
      };
    });
  }
  void Show() override {
    Set([](Core::Banner& state) { state.hidden = false; });
  }
  void Hide() override {
    Set([](Core::Banner& state) { state.hidden = true; });
  }
  void Destroy() override {
    Set([](Core::Banner& state) { state.destroyed = true; });
  }

 private:
  template <class F>
  void Set(F change) {
    if (auto core = core_.lock()) {
      std::lock_guard lock(core->mutex);
      change(core->banners[id_]);
    }
  }

  std::weak_ptr<Core> core_;
  unsigned long long id_;
};

class SimInterstitial : public Interstitial, public std::enable_shared_from_this<SimInterstitial> {
 public:
  explicit SimInterstitial(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  void LoadAd(const AdRequest& /*request*/) override {
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    if (state_ != AdState::Idle) return;  // an interstitial loads once
    state_ = AdState::Loading;
    Core::LoadOutcome outcome = core->Load();
    std::weak_ptr<SimInterstitial> self = weak_from_this();
    core->Schedule(outcome.due, [self, outcome]() -> Delivery {
      auto ad = self.lock();
      if (!ad || ad->state_ != AdState::Loading) return {};
      ad->state_ = outcome.filled ? AdState::Loaded : AdState::Idle;
      return [self, outcome] {
        if (auto loaded = self.lock()) {
          (outcome.filled ? loaded->OnAdLoaded : loaded->OnAdFailedToLoad).Invoke({outcome.message, {}});
        }
      };
    });
  }
  bool IsLoaded() const override {
    auto core = core_.lock();
    if (!core) return false;
    std::lock_guard lock(core->mutex);
    return state_ == AdState::Loaded;
  }
  void Show() override {
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    if (state_ != AdState::Loaded || core->fullScreen != AdScreen::FullScreen::None) return;
    state_ = AdState::Shown;
    core->fullScreen = AdScreen::FullScreen::Interstitial;
    std::weak_ptr<SimInterstitial> self = weak_from_this();
    core->closeShown = [core = core.get(), self] {
      core->ScheduleNow([self]() -> Delivery {
        return [self] {
          if (auto ad = self.lock()) ad->OnAdClosed.Invoke({});
        };
      });
    };
  }
  void Destroy() override {
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    state_ = AdState::Destroyed;
  }

 private:
  std::weak_ptr<Core> core_;
  AdState state_ = AdState::Idle;  // under the core's lock
};

class SimRewardedVideo : public RewardedVideo {
 public:
  explicit SimRewardedVideo(Core& core) : core_(core) {}

  void LoadAd(const AdRequest& /*request*/, const std::string& /*adUnitId*/) override {
    std::lock_guard lock(core_.mutex);
    if (core_.video != AdState::Idle) return;  // loading, ready or on screen
    core_.video = AdState::Loading;
    Core::LoadOutcome outcome = core_.Load();
    core_.Schedule(outcome.due, [this, outcome]() -> Delivery {
      if (core_.video != AdState::Loading) return {};
      core_.video = outcome.filled ? AdState::Loaded : AdState::Idle;
      return [this, outcome] {
        (outcome.filled ? OnAdLoaded : OnAdFailedToLoad).Invoke({outcome.message, {}});
      };
    });
  }
  bool IsLoaded() const override {
    std::lock_guard lock(core_.mutex);
    return core_.video == AdState::Loaded;
  }
  void Show() override {
    std::lock_guard lock(core_.mutex);
    if (core_.video != AdState::Loaded || core_.fullScreen != AdScreen::FullScreen::None) return;
    core_.video = AdState::Shown;
    core_.fullScreen = AdScreen::FullScreen::Video;
    core_.videoEnd = core_.clock->Now() + Seconds(core_.settings.videoSeconds);
    core_.videoRewarded = false;
    const unsigned long long show = ++core_.videoShow;
    core_.Schedule(core_.videoEnd, [this, show]() -> Delivery {
      if (core_.video != AdState::Shown || core_.videoShow != show) return {};
      return Reward();
    });
    core_.closeShown = [this] {
      // Closed at or after the end: the countdown finished, so the reward stands (reported first).
      if (core_.clock->Now() >= core_.videoEnd) core_.ScheduleNow([this]() -> Delivery { return Reward(); });
      core_.video = AdState::Idle;
      core_.ScheduleNow([this]() -> Delivery { return [this] { OnAdClosed.Invoke({}); }; });
    };
  }

 private:
  // Under the lock: the one reward of the current show, or nothing once it was given.
  Delivery Reward() {
    if (core_.videoRewarded) return {};
    core_.videoRewarded = true;
    return [this] { OnAdRewarded.Invoke({{}, kRewardDescription}); };
  }

  Core& core_;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(SimulationSettings settings,
                                       std::shared_ptr<const MonotonicClock> clock, EventSource events)
    : core_(std::make_shared<Core>(settings, std::move(clock))) {
  video_ = std::make_unique<SimRewardedVideo>(*core_);
  if (events == EventSource::WorkerThread) core_->worker = std::thread([core = core_.get()] { core->Run(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    core_->wake.notify_all();
    core_->settled.notify_all();
  }
  if (core_->worker.joinable()) core_->worker.join();
}

void SimulatedAdNetwork::Initialize(const std::string& /*appId*/) {
  std::lock_guard lock(core_->mutex);
  core_->initialized = true;
}

AdRequest SimulatedAdNetwork::BuildRequest() {
  std::lock_guard lock(core_->mutex);
  return AdRequest{core_->nextSerial++};
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBanner(const std::string& /*adUnitId*/, AdSize /*size*/,
                                                             AdPosition /*position*/) {
  unsigned long long id = 0;
  {
    std::lock_guard lock(core_->mutex);
    id = core_->nextSerial++;
    core_->banners[id];
  }
  return std::make_shared<SimBanner>(core_, id);
}

std::shared_ptr<Interstitial> SimulatedAdNetwork::CreateInterstitial(const std::string& /*adUnitId*/) {
  return std::make_shared<SimInterstitial>(core_);
}

RewardedVideo& SimulatedAdNetwork::GetRewardedVideo() {
  return *video_;
}

AdScreen SimulatedAdNetwork::Screen() const {
  std::lock_guard lock(core_->mutex);
  AdScreen screen;
  screen.banner = std::any_of(core_->banners.begin(), core_->banners.end(), [](const auto& entry) {
    return entry.second.loaded && !entry.second.hidden && !entry.second.destroyed;
  });
  screen.fullScreen = core_->fullScreen;
  if (screen.fullScreen == AdScreen::FullScreen::Video) {
    const Duration left = core_->videoEnd - core_->clock->Now();
    screen.videoSeconds = core_->settings.videoSeconds;
    screen.videoRemaining = std::max(0.0, std::chrono::duration<double>(left).count());
    screen.videoFinished = left <= Duration(0);
  }
  return screen;
}

void SimulatedAdNetwork::CloseFullScreen() {
  std::lock_guard lock(core_->mutex);
  if (core_->fullScreen == AdScreen::FullScreen::None) return;
  core_->fullScreen = AdScreen::FullScreen::None;
  Closing close = std::move(core_->closeShown);
  core_->closeShown = nullptr;
  if (close) close();
}

void SimulatedAdNetwork::Settle() {
  std::unique_lock lock(core_->mutex);
  if (!core_->worker.joinable()) {
    while (core_->DeliverNext(lock)) {
    }
    return;
  }
  // Nothing due and nothing on its way: the worker sleeps on, and a frame without an advert event
  // costs no thread a wake-up.
  if (core_->stopping || (!core_->delivering && !core_->AnyDue())) return;
  core_->wake.notify_all();
  core_->settled.wait(lock, [this] { return core_->stopping || (!core_->delivering && !core_->AnyDue()); });
}

unsigned long long SimulatedAdNetwork::WorkerWakeups() const {
  std::lock_guard lock(core_->mutex);
  return core_->wakeups;
}

const SimulationSettings& SimulatedAdNetwork::Settings() const {
  return core_->settings;
}

}  // namespace platform
