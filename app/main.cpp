// spinward: the command line, then the window or headless driver. Nothing else lives here.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DataLock.h"
#include "app/Drivers.h"
#include "app/Options.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/system/Application.h"
#include "engine/system/Directories.h"
#include "game/scenes/DataCheck.h"
#include "game/scenes/Scenes.h"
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

// Opens the player's settings in the data directory. When no directory can be had the game still
// runs, on settings kept for this run only, and says so. Returns false when another running copy
// of the game holds the directory (said on standard error): two copies would undo each other's
// progress. `lock` keeps the directory for this process.
bool OpenSettings(const spinward::Options& options, std::unique_ptr<spinward::DataLock>& lock) {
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
  switch (spinward::DataLock::Acquire(choice.path, lock, detail)) {
    case spinward::DataLock::Outcome::Held: break;
    case spinward::DataLock::Outcome::Busy:
      std::fprintf(stderr,
                   "spinward: the game is already running with the data directory %s%s; close it first, or "
                   "give this one another --data-dir\n",
                   choice.path.c_str(), detail.empty() ? "" : (" (" + detail + ")").c_str());
      return false;
    case spinward::DataLock::Outcome::Unavailable:
      // Rare (a file system without locks); the store still works, and says so if it cannot write.
      engine::Log::Warning("settings: " + detail + "; a second copy of the game would not be kept off it");
      break;
  }
  engine::Application::SetDataDirectory(choice.path);
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(choice.path));
  return true;
}

// Prints every problem of the data files to standard error; exit 0 when there is none.
int CheckData(const std::filesystem::path& assets) {
  std::vector<std::string> problems = spinward::CheckGameData();
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "spinward: %zu problem(s) in the data under %s\n", problems.size(), assets.c_str());
    return 1;
  }
  std::printf("spinward: the data under %s is sound\n", assets.c_str());
  return 0;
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
  if (options.checkData) return CheckData(assets);
  std::unique_ptr<spinward::DataLock> lock;  // held until the process ends
  if (!OpenSettings(options, lock)) return 1;

  engine::Random::Seed(
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Runtime runtime;
  spinward::RegisterScenes(runtime);
  runtime.StartScene(spinward::kBootSceneIndex);

  const int code = options.driver == spinward::DriverKind::Headless ? spinward::RunHeadless(runtime, options)
                                                                    : spinward::RunWithGl(runtime, options);
  // The settings file is closed while this process still holds its directory.
  platform::SettingsStore::SetInstance(nullptr);
  return code;
}
