#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/system/Application.h"
#include "engine/system/Directories.h"
#include "game/ads/AdServices.h"
#include "game/core/BuildSettings.h"
#include "game/scenes/DataCheck.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

bool OpenSettings(const Options& options, std::unique_ptr<DataLock>& lock) {
  // The bot and a replay play someone else's game: they keep off the player's progress unless a
  // data directory is named for them.
  if ((options.autoplay || options.replay) && !options.dataDir && !std::getenv("SPINWARD_DATA_DIR")) {
    engine::Log::Info(std::string(options.autoplay ? "--autoplay" : "--replay") +
                      " without --data-dir: playing from fresh progress kept for this run only");
    return true;
  }
  engine::DirectoryChoice choice =
      engine::ResolveDataDirectory(options.dataDir, engine::ProcessEnvironment());
  if (!choice.Ok()) {
    engine::Log::Warning(choice.error + "; progress is kept for this run only");
    return true;
  }
  if (std::string problem = engine::PrepareDirectory(choice); !problem.empty()) {
    engine::Log::Warning(problem + "; progress is kept for this run only");
    return true;
  }
  std::string detail;
  switch (DataLock::Acquire(choice.path, lock, detail)) {
    case DataLock::Outcome::Held: break;
    case DataLock::Outcome::Busy:
      std::fprintf(stderr,
                   "spinward: the game is already running with the data directory %s%s; close it first, or "
                   "give this one another --data-dir\n",
                   choice.path.c_str(), detail.empty() ? "" : (" (" + detail + ")").c_str());
      return false;
    case DataLock::Outcome::Unavailable:
      // Rare (a file system without locks); the store still works, and says so if it cannot write.
      engine::Log::Warning("settings: " + detail + "; a second copy of the game would not be kept off it");
      break;
  }
  engine::Application::SetDataDirectory(choice.path);
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(choice.path));
  return true;
}

int CheckData(const std::filesystem::path& assets) {
  std::vector<std::string> problems = CheckGameData();
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "spinward: %zu problem(s) in the data under %s\n", problems.size(), assets.c_str());
    return 1;
  }
  std::printf("spinward: the data under %s is sound\n", assets.c_str());
  return 0;
}

std::unique_ptr<AdvertFrameClock> StartAdverts(const Options& options, std::uint64_t seed, AdvertTime time) {
  if (options.noAds) return nullptr;
  const platform::AdSettings* settings = BuildAdSettings();
  if (!settings || !settings->enabled) return nullptr;
  platform::SimulationSettings simulation = settings->simulation;
  simulation.seed = seed;
  if (time == AdvertTime::Thread) {
    platform::AdNetwork::SetInstance(std::make_shared<platform::SimulatedAdNetwork>(simulation));
    return nullptr;
  }
  if (time == AdvertTime::MainLoop) {
    auto network =
        std::make_shared<platform::SimulatedAdNetwork>(simulation, std::make_shared<platform::SteadyClock>(),
                                                       platform::SimulatedAdNetwork::EventSource::Settle);
    platform::AdNetwork::SetInstance(network);
    return std::make_unique<AdvertFrameClock>(nullptr, std::move(network));
  }
  auto clock = std::make_shared<platform::ManualClock>();
  auto network = std::make_shared<platform::SimulatedAdNetwork>(simulation, clock);
  platform::AdNetwork::SetInstance(network);
  return std::make_unique<AdvertFrameClock>(std::move(clock), std::move(network));
}

}  // namespace spinward
