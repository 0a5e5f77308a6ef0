/*
 * Picks the simulated network's clock and event source from the kind of run, installs the network
 * as the shared instance and hands back the frame clock where one is needed.
 */
#include "app/Startup.h"

#include "game/ads/AdServices.h"

namespace spinward {

std::unique_ptr<AdvertFrameClock> StartAdverts(const Options& options, std::uint64_t seed, AdvertTime time,
                                               platform::SimulatedAdNetwork::EventSource events) {
  if (options.noAds) return nullptr;
  const platform::AdSettings* settings = BuildAdSettings();
  if (!settings || !settings->enabled) return nullptr;
  // A copy, so the run's seed does not alter the built settings.
  platform::SimulationSettings simulation = settings->simulation;
  simulation.seed = seed;
  if (time == AdvertTime::Thread) {
    platform::AdNetwork::SetInstance(std::make_shared<platform::SimulatedAdNetwork>(simulation));
    return nullptr;
  }
  // The `events` argument is not used here: events come from Settle, which the frame clock calls.
  if (time == AdvertTime::MainLoop) {
    auto network =
        std::make_shared<platform::SimulatedAdNetwork>(simulation, std::make_shared<platform::SteadyClock>(),
                                                       platform::SimulatedAdNetwork::EventSource::Settle);
    platform::AdNetwork::SetInstance(network);
    return std::make_unique<AdvertFrameClock>(nullptr, std::move(network));
  }
  // The network and the frame clock share this one clock, so advancing it each frame moves the
  // network's time.
  auto clock = std::make_shared<platform::ManualClock>();
  auto network = std::make_shared<platform::SimulatedAdNetwork>(simulation, clock, events);
  platform::AdNetwork::SetInstance(network);
  return std::make_unique<AdvertFrameClock>(std::move(clock), std::move(network));
}

}  // namespace spinward
