#pragma once
// The desktop stand-in for a mobile advertising network. It serves no real adverts: every load
// takes `latencySeconds` and then succeeds with the chance `fillRate` (else fails with "No fill"),
// and the adverts it "shows" are described by Screen() for the overlay (AdOverlay) to draw.
//
// Threads: the game loop calls every operation; the events arrive from the network's own worker
// thread, like a real network's, at the time the network's clock says they are due (or, with
// EventSource::Settle, from the game loop's own Settle() calls). Closing an
// advert (the overlay's close control) is reported by the worker too.
//
// A rewarded video runs for `videoSeconds` of the clock from Show. Its rewarded event comes once,
// when the countdown reaches zero while the video is still on screen; closing it earlier earns
// nothing. Closing after the end (or at it) keeps the reward, which is always reported before the
// closed event. One show earns at most one reward.
//
// Tests use a ManualClock: move it, then call Settle() to have every event due by then delivered.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/MonotonicClock.h"

namespace platform {

struct SimulationSettings {
  double fillRate = 1.0;        // chance of a load to succeed, 0..1
  double latencySeconds = 1.0;  // from a load to its loaded or failed event
  double videoSeconds = 5.0;    // length of a rewarded video
  std::uint64_t seed = 1;       // the fill draws (the game's own random generator is not touched)
};

// What the simulated network has on the screen now.
struct AdScreen {
  enum class FullScreen { None, Interstitial, Video };
  bool banner = false;  // a banner strip at the bottom
  FullScreen fullScreen = FullScreen::None;
  double videoSeconds = 0.0;    // the video's length
  double videoRemaining = 0.0;  // seconds left on its countdown
  bool videoFinished = false;   // watched to the end: the reward is earned
};

class SimulatedAdNetwork : public AdNetwork {
 public:
  // Where the events come from: the network's own worker thread, or the caller's Settle() (the
  // browser build is single-threaded: its main loop settles the network once a frame).
  enum class EventSource { WorkerThread, Settle };

  explicit SimulatedAdNetwork(SimulationSettings settings,
                              std::shared_ptr<const MonotonicClock> clock = std::make_shared<SteadyClock>(),
                              EventSource events = EventSource::WorkerThread);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void Initialize(const std::string& appId) override;
  AdRequest BuildRequest() override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
  RewardedVideo& GetRewardedVideo() override;

  // The game loop's view of the screen, and the player's close control of a full-screen advert.
  AdScreen Screen() const;
  void CloseFullScreen();

  // Returns once every event due by the clock's time has been delivered, waking the worker only
  // when one is due (or being delivered); without a worker, delivers them on this thread, in the
  // same order.
  void Settle();
  // How often the worker thread has woken so far (for the tests and benchmarks of its sleep).
  unsigned long long WorkerWakeups() const;
  const SimulationSettings& Settings() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::unique_ptr<RewardedVideo> video_;
};

}  // namespace platform
