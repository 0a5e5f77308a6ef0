#pragma once
// What the desktop's main and the browser's share before the first frame: the simulated
// advertising network, with the clock its events follow.

#include <cstdint>
#include <memory>

#include "app/Options.h"
#include "engine/core/Runtime.h"
#include "game/ads/ServicesManager.h"
#include "platform/ads/MonotonicClock.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace spinward {

// What the advertising network's time is, and where its events come from.
enum class AdvertTime {
  Thread,       // real time, nothing to do at the frames (a desktop window)
  FixedFrames,  // the frames' own 1/60 s, settled at the start of each (headless, offscreen, the
                // bot in the browser)
  MainLoop,     // real time, settled at the start of each frame (the browser)
};

// Runs of fixed 1/60 s frames (headless, offscreen) repeat exactly, adverts included: there the
// network's clock is the frames' own, moved one frame at the start of each, and every event due by
// then is delivered before the services drain their queue. In the browser the clock is real time
// and the frame's start is where the events come from.
class AdvertFrameClock : public engine::FrameSystem {
 public:
  static constexpr int kSystemOrder = ServicesManager::kEventPumpOrder - 1;
  // A null `clock` keeps its own time (real time): only the settling is done here.
  AdvertFrameClock(std::shared_ptr<platform::ManualClock> clock,
                   std::shared_ptr<platform::SimulatedAdNetwork> network)
      : clock_(std::move(clock)), network_(std::move(network)) {}
  void BeginFrame() override {
    if (clock_) clock_->AdvanceSeconds(1.0 / 60.0);
    network_->Settle();
  }

 private:
  std::shared_ptr<platform::ManualClock> clock_;
  std::shared_ptr<platform::SimulatedAdNetwork> network_;
};

// Installs the simulated advertising network unless adverts are off (--no-ads, or in the build's
// settings, or the settings are broken, which is logged). Its fill draws are its own: the game's
// random generator and so a seeded run stay as they are. Returns the frame clock that the runtime
// must run (all but AdvertTime::Thread), or null. The bot closes and watches the adverts like a
// player, so its runs (and their replays) have them too unless --no-ads is given.
// `events` says where the events come from: the network's own thread (the desktop) or its Settle,
// called by the frame clock (the browser, where there are no threads).
std::unique_ptr<AdvertFrameClock> StartAdverts(const Options& options, std::uint64_t seed, AdvertTime time,
                                               platform::SimulatedAdNetwork::EventSource events =
                                                   platform::SimulatedAdNetwork::EventSource::WorkerThread);

}  // namespace spinward
