// spinward: the command line, then the window or headless driver. Nothing else lives here.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/DataLock.h"
#include "app/Drivers.h"
#include "app/Failure.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/WindowState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StopSignals.h"
#include "engine/system/Application.h"
#include "engine/system/Directories.h"
#include "engine/system/Files.h"
#include "engine/system/LogFile.h"
#include "game/ads/AdServices.h"
#include "game/ads/ServicesManager.h"
#include "game/core/BuildSettings.h"
#include "game/scenes/DataCheck.h"
#include "game/scenes/Scenes.h"
#include "game/shop/SkinIcons.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/settings/SettingsStore.h"
#include "platform/social/SocialService.h"

namespace {

// The data files: --assets, else the installed ones beside the executable
// (<prefix>/bin/spinward -> <prefix>/share/spinward/assets), else, for a build that was never
// installed, the source tree named in `spinward.assets` beside it. Empty when none is there.
std::filesystem::path AssetsDirectory(const spinward::Options& options, std::string& looked) {
  if (options.assetsDir) return *options.assetsDir;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    looked = "the executable's own path cannot be read";
    return {};
  }
  const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "spinward" / "assets";
  if (std::filesystem::is_directory(installed, error)) return installed;
  looked = installed.string();
  // One line: the path of the tree's data.
  if (engine::FileRead pointer =
          engine::ReadWholeFile(exe.parent_path() / "spinward.assets", 8192, engine::Links::Follow);
      pointer.Ok()) {
    std::string tree = pointer.bytes.substr(0, pointer.bytes.find('\n'));
    if (!tree.empty()) return tree;
  }
  return {};
}

// Builds before the game's files were made private left some open to other users (0755 folders,
// 0644 files), and an upgrade keeps them: every start brings what the game owns in `dir` back to
// the player's alone.
void MakePrivate(const std::filesystem::path& dir, const std::function<bool(std::string_view)>& owned) {
  if (dir.empty()) return;
  for (const std::string& problem : engine::MakeOwnedPrivate(dir, owned)) engine::Log::Warning(problem);
}

// The run's log file: for a game in a window (a player who started it from a launcher reads no
// standard error), or wherever --log-dir or SPINWARD_LOG_DIR asks. Headless and offscreen runs and
// --check-data are tools and tests and keep to standard error unless asked.
std::unique_ptr<engine::LogFile> OpenLogFile(const spinward::Options& options) {
  const bool playsInWindow = options.driver == spinward::DriverKind::Window && !options.checkData;
  if (!playsInWindow && !options.logDir && !std::getenv("SPINWARD_LOG_DIR")) return nullptr;
  engine::DirectoryChoice choice = engine::ResolveLogDirectory(options.logDir, engine::ProcessEnvironment());
  std::string problem = engine::PrepareDirectory(choice);
  std::unique_ptr<engine::LogFile> file;
  if (problem.empty()) file = engine::LogFile::Open(choice.path, problem);
  if (!file) {
    engine::Log::Warning(problem + "; this run's log goes to standard error only");
    return nullptr;
  }
  engine::Application::SetLogDirectory(choice.path);
  MakePrivate(choice.path, [](std::string_view name) {
    return name.starts_with(engine::LogFile::kFileName) &&
           (name.size() == engine::LogFile::kFileName.size() ||
            name[engine::LogFile::kFileName.size()] == '.');
  });
  return file;
}

// The window's state and the icon cache follow the desktop's folders (config, cache) when the data
// directory is the desktop's own; a data directory named by --data-dir or SPINWARD_DATA_DIR keeps
// both inside it, so a run on one touches nothing else. What an older version kept in the data
// directory is moved to its new place once.
void PlaceConfigAndCache(const engine::DirectoryChoice& data) {
  const bool desktopsOwn = data.from == "XDG_DATA_HOME" || data.from == "HOME";
  std::filesystem::path config = data.path;
  std::filesystem::path cache = data.path / spinward::kIconCacheFolder;
  if (desktopsOwn) {
    const engine::EnvironmentLookup env = engine::ProcessEnvironment();
    for (auto [choice, place] : {std::pair{engine::ResolveConfigDirectory(env), &config},
                                 std::pair{engine::ResolveCacheDirectory(env), &cache}}) {
      if (std::string problem = engine::PrepareDirectory(choice); !problem.empty()) {
        engine::Log::Warning(problem + "; its files stay in the data directory");
        continue;
      }
      *place = choice.path;
    }
    for (auto [from, to] :
         {std::pair{data.path / spinward::kWindowStateFile, config / spinward::kWindowStateFile},
          std::pair{data.path / spinward::kIconCacheFolder / "icons", cache / "icons"}}) {
      if (from == to) continue;
      if (std::string problem = engine::MoveIntoPlace(from, to); !problem.empty()) {
        engine::Log::Warning("cannot move " + from.string() + " to " + to.string() + ": " + problem);
      }
    }
  }
  engine::Application::SetConfigDirectory(config);
  engine::Application::SetCacheDirectory(cache);
}

// What the game keeps in its data directory: the settings file with its -wal, -shm and moved-aside
// .corrupt copies, the lock, the events file, and (left there by older versions, or kept there
// for a named data directory) the window's place and the skin pictures' cache.
bool OwnedByTheGame(std::string_view name) {
  return name.starts_with(platform::SettingsStore::kFileName) || name == spinward::DataLock::kFileName ||
         name == spinward::kWindowStateFile || name == platform::DesktopSocialService::kFileName ||
         name == spinward::kIconCacheFolder;
}

enum class StartResult {
  Go,
  Busy,          // another copy holds the directory, or it cannot be locked (exit 1)
  BadDirectory,  // a directory the settings file cannot live in (exit 2)
};

// Opens the player's settings in the data directory. When no directory can be had the game still
// runs, on settings kept for this run only, and says so. Refuses (on standard error) when another
// running copy of the game holds the directory or it cannot be locked: two copies would undo each
// other's progress. `lock` keeps the directory for this process.
StartResult OpenSettings(const spinward::Options& options, std::unique_ptr<spinward::DataLock>& lock) {
  // The bot and a replay play someone else's game: they keep off the player's progress unless a
  // data directory is named for them.
  if ((options.autoplay || options.replay) && !options.dataDir && !std::getenv("SPINWARD_DATA_DIR")) {
    engine::Log::Info(std::string(options.autoplay ? "--autoplay" : "--replay") +
                      " without --data-dir: playing from fresh progress kept for this run only");
    return StartResult::Go;
  }
  engine::DirectoryChoice choice =
      engine::ResolveDataDirectory(options.dataDir, engine::ProcessEnvironment());
  if (!choice.Ok()) {
    engine::Log::Warning(choice.error + "; progress is kept for this run only");
    return StartResult::Go;
  }
  // Refused before anything is made there: a settings file the store cannot open would lose every
  // change of the run without a word of why.
  if (std::string problem = platform::SettingsStore::DirectoryProblem(choice.path); !problem.empty()) {
    spinward::ReportFailure(options, spinward::FailureKind::DataDirectory,
                            "the data directory " + engine::Printable(choice.path.string(), 120) + " (from " +
                                choice.from + "): " + problem);
    return StartResult::BadDirectory;
  }
  std::error_code error;
  const bool readOnly =
      std::filesystem::is_directory(choice.path, error) && ::access(choice.path.c_str(), W_OK | X_OK) != 0;
  if (readOnly) {
    // A directory the game may not write (another user's, or made read-only): its progress is still
    // read and played on; the store says once that nothing will be saved. Nothing is written
    // there, so no lock is needed to keep a second copy from undoing this one's writes.
    engine::Application::SetDataDirectory(choice.path);
    PlaceConfigAndCache(choice);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(choice.path));
    return StartResult::Go;
  }
  if (std::string problem = engine::PrepareDirectory(choice); !problem.empty()) {
    engine::Log::Warning(problem + "; progress is kept for this run only");
    return StartResult::Go;
  }
  std::string detail;
  switch (spinward::DataLock::Acquire(choice.path, lock, detail)) {
    case spinward::DataLock::Outcome::Held: break;
    case spinward::DataLock::Outcome::Busy:
      spinward::ReportFailure(options, spinward::FailureKind::AlreadyRunning,
                              "the game is already running with the data directory " + choice.path.string() +
                                  (detail.empty() ? "" : " (" + detail + ")") +
                                  "; close it first, or give this one another --data-dir");
      return StartResult::Busy;
    case spinward::DataLock::Outcome::Unavailable:
      // Without the lock nothing keeps a second copy off this directory, and two copies undo each
      // other's progress: refused like a busy one.
      spinward::ReportFailure(options, spinward::FailureKind::DataDirectory,
                              "the data directory " + choice.path.string() +
                                  " cannot be locked against a second copy of the game (" + detail +
                                  "); remove or repair the lock file, or give another --data-dir");
      return StartResult::Busy;
  }
  engine::Application::SetDataDirectory(choice.path);
  PlaceConfigAndCache(choice);
  MakePrivate(choice.path, OwnedByTheGame);
  MakePrivate(engine::Application::ConfigDirectory(),
              [](std::string_view name) { return name == spinward::kWindowStateFile; });
  MakePrivate(engine::Application::CacheDirectory(), [](std::string_view name) { return name == "icons"; });
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(choice.path));
  return StartResult::Go;
}

// The exit code of a start refused after the stop signals are caught: a stop that came meanwhile
// (while the refusal's box was shown, say) ends the run as a stop does elsewhere, with 128 + the
// signal.
int Refused(int code) {
  if (const int signal = engine::StopSignal(); signal != 0) return 128 + signal;
  return code;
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

  // Before SDL starts (which then keeps its own handlers off these signals) and before anything is
  // opened, so a stop at any moment is a clean one.
  engine::CatchStopSignals();
  engine::Application::SetDeveloperMode(options.dev);
  std::unique_ptr<engine::LogFile> logFile = OpenLogFile(options);
  spinward::SetFailureLog(logFile.get());
  std::string looked;
  std::filesystem::path assets = AssetsDirectory(options, looked);
  if (assets.empty()) {
    spinward::ReportFailure(options, spinward::FailureKind::DataFiles,
                            "the game's data files are missing (" +
                                (looked.empty() ? std::string() : "looked in " + looked) +
                                "); reinstall the game, or name them with --assets DIR");
    return Refused(1);
  }
  if (!std::filesystem::is_directory(assets)) {
    spinward::ReportFailure(
        options, spinward::FailureKind::DataFiles,
        "the data files are missing: " + assets.string() + " is not a directory (use --assets DIR)");
    return Refused(1);
  }
  engine::Assets::SetRoot(assets);
  if (options.checkData) return CheckData(assets);
  // The build's name for the installed game (the store page, the activation log, the window class).
  engine::Application::SetIdentifier(spinward::LoadBuildSettings().applicationId);
  const std::uint64_t seed =
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  spinward::RunSession session(options, seed);
  if (std::string problem = session.Prepare(); !problem.empty()) {
    spinward::ReportFailure(options, spinward::FailureKind::Recording, problem);
    return Refused(2);
  }
  std::unique_ptr<spinward::DataLock> lock;  // held until the process ends
  switch (OpenSettings(options, lock)) {
    case StartResult::Go: break;
    case StartResult::Busy: return Refused(1);
    case StartResult::BadDirectory: return Refused(2);
  }

  engine::Random::Seed(seed);
  // A window's adverts come in real time from the network's own thread. Runs of fixed frames
  // (headless, offscreen) take each frame's due events at its start on this thread: the same events
  // in the same order, without a wake-up of another thread and a wait for it in those frames.
  const bool window = options.driver == spinward::DriverKind::Window;
  std::unique_ptr<spinward::AdvertFrameClock> advertClock = spinward::StartAdverts(
      options, seed, window ? spinward::AdvertTime::Thread : spinward::AdvertTime::FixedFrames,
      window ? platform::SimulatedAdNetwork::EventSource::WorkerThread
             : platform::SimulatedAdNetwork::EventSource::Settle);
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
  // Stopped by a signal: everything was saved and closed as at a quit, and the exit code tells a
  // script that the run did not end by itself (128 + the signal, as a shell reports it).
  if (const int signal = engine::StopSignal(); signal != 0) {
    engine::Log::Info("stopped by signal " + std::to_string(signal) + "; progress is saved");
    return 128 + signal;
  }
  return code;
}
