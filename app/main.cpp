// spinward: the command line, then the window or headless driver. Nothing else lives here.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DataLock.h"
#include "app/Drivers.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/system/Application.h"
#include "game/core/BuildSettings.h"
#include "game/scenes/Scenes.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/settings/SettingsStore.h"

namespace {

// The data files: --assets, else the installed ones beside the executable
// (<prefix>/bin/spinward -> <prefix>/share/spinward/assets), else the source tree's.
std::filesystem::path AssetsDirectory(const spinward::Options& options) {
  if (options.assetsDir) return *options.assetsDir;
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "spinward" / "assets";
    if (std::filesystem::is_directory(installed, error)) return installed;
  }
  return SPINWARD_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  spinward::ParseResult parsed = spinward::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "spinward: %s\nTry 'spinward --help' for the options.\n", parsed.error.c_str());
    return 2;
  }
  const spinward::Options& options = parsed.options;
  if (options.help) {
    std::fputs(spinward::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("spinward %s\n", SPINWARD_VERSION);
    return 0;
  }

  engine::Application::SetDeveloperMode(options.dev);
  std::filesystem::path assets = AssetsDirectory(options);
  if (!std::filesystem::is_directory(assets)) {
    std::fprintf(stderr, "spinward: the data files are missing: %s is not a directory (use --assets DIR)\n",
                 assets.c_str());
    return 1;
  }
  engine::Assets::SetRoot(assets);
  if (options.checkData) return spinward::CheckData(assets);
  // The build's name for the installed game (the store page, the activation log, the window class).
  engine::Application::SetIdentifier(spinward::LoadBuildSettings().applicationId);
  const std::uint64_t seed =
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  spinward::RunSession session(options, seed);
  if (std::string problem = session.Prepare(); !problem.empty()) {
    std::fprintf(stderr, "spinward: %s\n", problem.c_str());
    return 2;
  }
  std::unique_ptr<spinward::DataLock> lock;  // held until the process ends
  if (!spinward::OpenSettings(options, lock)) return 1;

  engine::Random::Seed(seed);
  std::unique_ptr<spinward::AdvertFrameClock> advertClock = spinward::StartAdverts(
      options, seed,
      options.driver == spinward::DriverKind::Window ? spinward::AdvertTime::Thread
                                                     : spinward::AdvertTime::FixedFrames);
  int code = 0;
  {
    engine::Runtime runtime;
    if (advertClock) runtime.AddSystem(*advertClock, spinward::AdvertFrameClock::kSystemOrder);
    spinward::RegisterScenes(runtime);
    runtime.StartScene(spinward::kBootSceneIndex);
    code = options.driver == spinward::DriverKind::Headless ? spinward::RunHeadless(runtime, options, session)
                                                            : spinward::RunWithGl(runtime, options, session);
  }
  // The network's thread stops before the program's statics go.
  platform::AdNetwork::SetInstance(nullptr);
  // The settings file is closed while this process still holds its directory.
  platform::SettingsStore::SetInstance(nullptr);
  return code;
}
