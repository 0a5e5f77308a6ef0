// Figures of whole runs of the game, each measured in this run beside what it is compared with:
//
//   headless_speed_x_realtime     simulated seconds per wall second of a 20-attempt autoplay from
//                                 fresh progress, headless, with the executable's simulated adverts
//                                 taken as it takes them, played by this program's code from the
//                                 game's start (median of seeds 1-3); goal >= 250
//   headless_speed_x_realtime_executable  the same runs of `spinward --headless --autoplay 20
//                                 --seed S` (wall clock from spawn to exit), each right after its
//                                 in-process twin; and
//   executable_speed_ratio_vs_in_process  their ratio (of the medians); goal >= 0.9
//   headless_speed_x_realtime_no_ads  the in-process runs without adverts
//   headless_speed_x_realtime_10_attempts  the in-process runs cut to 10 attempts (levels 1-10,
//                                 what the first figure measured until it was made the same run
//                                 as the executable's)
//   Every in-process run is played in a fork of this program made before it had played at all, so
//   each starts as cold as a new program does (sprites, meshes, fonts and data files made once a
//   run are made again), and the two figures differ only by what the executable does around the
//   game: starting, loading its libraries, reading its options, exiting.
//   steady_allocations_per_frame  heap allocations per frame of those runs once warmed up (after
//                                 their first attempt; median of 3); goal 0
//   bot_allocations_per_frame     of those, the bot's own in frames that write no line (goal 0)
//   input_allocations_per_frame   and the input system's latch (goal 0)
//   startup_ms, startup_bare_ms   process start to exit of `spinward --offscreen --frames 1` (the
//                                 boot scene's first frame) and of a bare SDL + GL + font program
//                                 doing the same (bench/bare); medians of 15, run alternately
//   startup_ratio_vs_bare         their ratio; goal <= 1.3
//   peak_rss_mb                   of a 10-attempt offscreen autoplay; goal <= 130
//   bot_log_frame_ms_p50_offscreen  the bot's closing line of that run (one seed, 10 attempts, at
//   bot_log_frame_ms_p99_offscreen  540x960 on the software rasteriser): its median frame, 99th
//   bot_log_early_frame_ms_max    percentile, slowest frame of the first three attempts and that
//   bot_log_early_frame_ratio_vs_median  over the median. The figures the goals are about (three
//                                 seeds, from the frame log, the driver's share beside them) are
//                                 bench_offscreen_frames' frame_ms_* and first_use_frame_*.
//   play_rss_growth_kb_per_frame  resident memory growth from the end of attempt 10 to the end of
//                                 attempt 30 of an offscreen autoplay, per frame; goal < 1
//   bot_win_rate_1_10             share of attempts won by the bot with its default reaction, in
//   bot_win_rate_21_30            10-attempt runs from stored level 1 and from stored level 21 (3
//                                 seeds each, headless at 540x960); goals >= 0.9 and >= 0.6
//   bot_win_rate_1_10_1080x1920   the first of those on a 1080x1920 screen (headless: the same
//                                 layout and presses as a window of that size, without drawing)
//   bot_win_rate_1_2_1080x1920_offscreen  two attempts drawn offscreen at 1080x1920 (one seed)

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/bot/Autoplay.h"
#include "bench/CountingAllocator.h"
#include "engine/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/AppRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// --- in this process ---------------------------------------------------------------------------

struct InProcess {
  double speed = 0.0;              // simulated seconds per wall second
  double steadyAllocations = 0.0;  // per frame, after the first attempt
  double botAllocations = 0.0;     // per frame without a line
  double inputAllocations = 0.0;   // per frame
};

// Counts the allocations of the systems that run between two probes in a frame: `from` runs just
// before them, `to` just after.
struct Probe : engine::FrameSystem {
  Probe* from = nullptr;
  unsigned long long mark = 0;
  unsigned long long counted = 0;
  unsigned long long last = 0;  // this frame's count
  long long frames = 0;
  bool enabled = true;
  void BeginFrame() override {
    if (!from) {
      mark = allocations;
      return;
    }
    if (!from->enabled) return;
    last = allocations - from->mark;
    counted += last;
    ++frames;
  }
  void Drop() {
    counted -= last;
    --frames;
  }
  double PerFrame() const {
    return frames > 0 ? static_cast<double>(counted) / static_cast<double>(frames) : -1.0;
  }
};

InProcess AutoplayHere(std::uint64_t seed, int attempts, bool withAdverts = true) {
  // The game as the executable runs it headless (the tests' harness of it), with the adverts it
  // shows and the bot closes or watches (their frames are part of a run, and not the cheapest),
  // their events taken at each frame's start as the executable takes them headless. Timed from the
  // game's start, as the executable's run is.
  const Clock::time_point start = Clock::now();
  engine::Random::Seed(seed);
  spinward::Options options;
  options.noAds = !withAdverts;
  std::unique_ptr<spinward::AdvertFrameClock> adverts =
      spinward::StartAdverts(options, seed, spinward::AdvertTime::FixedFrames,
                             platform::SimulatedAdNetwork::EventSource::Settle);
  struct Unset {
    ~Unset() { platform::AdNetwork::SetInstance(nullptr); }
  } unset;
  app_test::AppRun run(seed);
  engine::Runtime& runtime = run.runtime;
  if (adverts) runtime.AddSystem(*adverts, spinward::AdvertFrameClock::kSystemOrder);
  spinward::bot::AutoplaySettings settings;
  settings.attempts = attempts;
  settings.seed = seed;
  int lines = 0;
  spinward::bot::Autoplay bot(runtime, settings, [&lines](const std::string&) { ++lines; });
  // In order: bot probe, the bot, input probe, the input system (added first, by the harness),
  // input probe.
  Probe beforeBot, afterBot, beforeInput, afterInput;
  afterBot.from = &beforeBot;
  afterInput.from = &beforeInput;
  runtime.AddSystem(beforeBot, spinward::bot::Autoplay::kSystemOrder - 1);
  runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  runtime.AddSystem(afterBot, spinward::bot::Autoplay::kSystemOrder);
  runtime.AddSystem(beforeInput, spinward::bot::Autoplay::kSystemOrder);
  runtime.AddSystem(afterInput, engine::InputSystem::kSystemOrder);

  long long frames = 0;
  long long steadyFrames = 0;
  unsigned long long steadyAllocations = 0;
  while (!runtime.QuitRequested() && frames < 200000) {
    const bool warm = bot.AttemptsDone() >= 1;
    const unsigned long long before = allocations;
    const int linesBefore = lines;
    beforeBot.enabled = beforeInput.enabled = warm;
    runtime.Step(1.0f / 60.0f);
    // A frame that wrote a line does not count for the bot.
    if (lines != linesBefore && warm) afterBot.Drop();
    ++frames;
    if (warm) {
      steadyAllocations += allocations - before;
      ++steadyFrames;
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const std::initializer_list<engine::FrameSystem*> added = {&beforeBot, &afterBot, &beforeInput, &afterInput,
                                                             &bot};
  for (engine::FrameSystem* system : added) runtime.RemoveSystem(*system);
  if (adverts) runtime.RemoveSystem(*adverts);
  InProcess result;
  result.speed = wall > 0.0 ? (static_cast<double>(frames) / 60.0) / wall : 0.0;
  result.steadyAllocations =
      steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1.0;
  result.botAllocations = afterBot.PerFrame();
  result.inputAllocations = afterInput.PerFrame();
  return result;
}

// Plays `seed` in a fork of this program, which has not played before (see the top): its figures,
// or zeros when the fork failed.
InProcess AutoplayFresh(std::uint64_t seed, int attempts, bool withAdverts = true) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  std::fflush(nullptr);  // the child must not write this program's buffered output again
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    const InProcess result = AutoplayHere(seed, attempts, withAdverts);
    const bool sent = ::write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  InProcess result;
  if (pid > 0) {
    InProcess got;
    if (::read(pipeEnds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) result = got;
    ::waitpid(pid, nullptr, 0);
  }
  ::close(pipeEnds[0]);
  if (result.speed <= 0.0) std::fprintf(stderr, "bench_autoplay: the in-process run of seed %llu failed\n",
                                        static_cast<unsigned long long>(seed));
  return result;
}

// --- other processes ---------------------------------------------------------------------------

struct Spawned {
  int exitCode = -1;
  double wallMs = 0.0;
  double maxRssMb = 0.0;
  std::string out;
  std::string errors;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path TempDirectory() {
  std::string pattern = "/tmp/spinward-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return "/tmp";
  return pattern;
}

Spawned Spawn(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  const std::string out = (scratch / "stdout.txt").string();
  const std::string err = (scratch / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Spawned result;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(out);
  result.errors = ReadFile(err);
  return result;
}

std::vector<std::string> Game(std::vector<std::string> args, const std::filesystem::path& data) {
  args.insert(args.begin(), {SPINWARD_BINARY, "--assets", SPINWARD_ASSETS_DIR, "--data-dir", data.string()});
  return args;
}

// The number after `"key":` in a JSON line, or -1.
double JsonNumber(const std::string& text, const std::string& key) {
  const std::size_t at = text.rfind("\"" + key + "\":");
  if (at == std::string::npos) return -1.0;
  return std::atof(text.c_str() + at + key.size() + 3);
}

// The share of attempts the bot won from stored `level` on a screen of `size`, over `seeds`
// (`attempts` each); `mode` is --headless or --offscreen.
double WinRate(int level, const std::filesystem::path& scratch, const char* size = "540x960",
               const char* mode = "--headless", std::vector<std::uint64_t> seeds = {1, 2, 3},
               int attemptsEach = 10) {
  double wins = 0.0;
  double attempts = 0.0;
  for (std::uint64_t seed : seeds) {
    const std::filesystem::path data = TempDirectory();
    if (level != 1) platform::SettingsStore(data).SetInt("level", level);
    Spawned run = Spawn(Game({mode, "--size", size, "--autoplay", std::to_string(attemptsEach), "--seed",
                              std::to_string(seed)},
                             data),
                        scratch);
    std::filesystem::remove_all(data);
    if (run.exitCode != 0) {
      std::fprintf(stderr, "bench_autoplay: the bot's run from level %d failed:\n%s", level,
                   run.errors.c_str());
      return -1.0;
    }
    wins += JsonNumber(run.out, "wins");
    attempts += JsonNumber(run.out, "attempts");
  }
  return attempts > 0.0 ? wins / attempts : -1.0;
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The offscreen run's frame times come from the bot's closing log line.
  setenv("SPINWARD_LOG", "info", 1);
  const std::filesystem::path scratch = TempDirectory();

  // The run the executable's figure is of, in this program and as the executable, one after the
  // other for each seed (the machine's load moves both alike). Without --data-dir the executable
  // keeps the bot's progress in memory, as the in-process run does.
  ::unsetenv("SPINWARD_DATA_DIR");
  constexpr int kAttempts = 20;
  std::vector<double> speeds;
  std::vector<double> executable;
  std::vector<double> steady;
  std::vector<double> botAllocations;
  std::vector<double> inputAllocations;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    InProcess run = AutoplayFresh(seed, kAttempts);
    speeds.push_back(run.speed);
    steady.push_back(run.steadyAllocations);
    botAllocations.push_back(run.botAllocations);
    inputAllocations.push_back(run.inputAllocations);
    Spawned exe = Spawn({SPINWARD_BINARY, "--assets", SPINWARD_ASSETS_DIR, "--headless", "--autoplay",
                         std::to_string(kAttempts), "--seed", std::to_string(seed)},
                        scratch);
    const double frames = JsonNumber(exe.out, "frames");
    executable.push_back(exe.exitCode == 0 && frames > 0.0 ? (frames / 60.0) / (exe.wallMs / 1000.0) : -1.0);
  }
  std::printf("headless_speed_x_realtime: %.0f\n", Median(speeds));
  std::printf("headless_speed_x_realtime_executable: %.0f\n", Median(executable));
  std::printf("executable_speed_ratio_vs_in_process: %.2f\n",
              Median(speeds) > 0.0 ? Median(executable) / Median(speeds) : -1.0);
  std::fflush(stdout);
  {
    std::vector<double> plain;
    std::vector<double> shorter;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      plain.push_back(AutoplayFresh(seed, kAttempts, false).speed);
      shorter.push_back(AutoplayFresh(seed, 10).speed);
    }
    std::printf("headless_speed_x_realtime_no_ads: %.0f\n", Median(plain));
    std::printf("headless_speed_x_realtime_10_attempts: %.0f\n", Median(shorter));
  }
  std::printf("steady_allocations_per_frame: %.2f\n", Median(steady));
  std::printf("bot_allocations_per_frame: %.2f\n", Median(botAllocations));
  std::printf("input_allocations_per_frame: %.2f\n", Median(inputAllocations));
  std::fflush(stdout);
  // Only the figures above (while working on the speed): SPINWARD_BENCH_SPEED_ONLY=1.
  if (const char* only = std::getenv("SPINWARD_BENCH_SPEED_ONLY"); only && *only == '1') {
    std::filesystem::remove_all(scratch);
    return 0;
  }

  std::vector<double> game;
  std::vector<double> bare;
  const std::filesystem::path data = TempDirectory();
  for (int i = 0; i < 15; ++i) {
    Spawned g = Spawn(Game({"--offscreen", "--frames", "1"}, data), scratch);
    Spawned b = Spawn({BARE_STARTUP_BINARY}, scratch);
    if (g.exitCode != 0 || b.exitCode != 0) {
      std::fprintf(stderr, "bench_autoplay: a start-up run failed:\n%s%s", g.errors.c_str(),
                   b.errors.c_str());
      return 1;
    }
    game.push_back(g.wallMs);
    bare.push_back(b.wallMs);
  }
  const double startup = Median(game);
  const double startupBare = Median(bare);
  std::printf("startup_ms: %.1f\n", startup);
  std::printf("startup_bare_ms: %.1f\n", startupBare);
  std::printf("startup_ratio_vs_bare: %.2f\n", startupBare > 0.0 ? startup / startupBare : 0.0);
  std::fflush(stdout);

  // The offscreen run: its peak memory and its frame times (the bot's closing log line).
  Spawned offscreen =
      Spawn(Game({"--offscreen", "--autoplay", "10", "--seed", "1"}, data / "offscreen"), scratch);
  if (offscreen.exitCode != 0) {
    std::fprintf(stderr, "bench_autoplay: the offscreen autoplay failed:\n%s", offscreen.errors.c_str());
    return 1;
  }
  auto after = [&](const std::string& text, const char* label) {
    const std::size_t at = text.rfind(label);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + std::strlen(label));
  };
  const double p50 = after(offscreen.errors, "frame ms median ");
  const double firstUse = after(offscreen.errors, "worst in the first attempts ");
  std::printf("peak_rss_mb: %.0f\n", offscreen.maxRssMb);
  std::printf("bot_log_frame_ms_p50_offscreen: %.1f\n", p50);
  std::printf("bot_log_frame_ms_p99_offscreen: %.1f\n", after(offscreen.errors, "p99 "));
  std::printf("bot_log_early_frame_ms_max: %.1f\n", firstUse);
  std::printf("bot_log_early_frame_ratio_vs_median: %.2f\n", p50 > 0.0 ? firstUse / p50 : -1.0);
  std::fflush(stdout);

  // Memory while the bot plays (not on the idle menu): resident memory at the end of attempt 10
  // and of attempt 30, over the frames between them.
  Spawned long30 =
      Spawn(Game({"--offscreen", "--autoplay", "30", "--seed", "2"}, data / "long"), scratch);
  double growth = -1.0;
  if (long30.exitCode == 0) {
    struct Mark {
      long long frames = 0;
      double kb = -1.0;
    };
    auto mark = [&](int attempt) {
      Mark m;
      long long frames = 0;
      std::istringstream lines(long30.out);
      std::string line;
      for (int n = 1; std::getline(lines, line) && n <= attempt; ++n)
        frames += static_cast<long long>(JsonNumber(line, "frames"));
      m.frames = frames;
      const std::string label = "autoplay: attempt " + std::to_string(attempt) + " at level ";
      const std::size_t at = long30.errors.find(label);
      const std::size_t rss = at == std::string::npos ? at : long30.errors.find(", rss ", at);
      if (rss != std::string::npos) m.kb = std::atof(long30.errors.c_str() + rss + 6);
      return m;
    };
    const Mark from = mark(10), to = mark(30);
    if (from.kb > 0.0 && to.kb > 0.0 && to.frames > from.frames)
      growth = (to.kb - from.kb) / static_cast<double>(to.frames - from.frames);
  } else {
    std::fprintf(stderr, "bench_autoplay: the 30-attempt offscreen autoplay failed:\n%s",
                 long30.errors.c_str());
  }
  std::printf("play_rss_growth_kb_per_frame: %.3f\n", growth);
  std::fflush(stdout);

  std::printf("bot_win_rate_1_10: %.2f\n", WinRate(1, scratch));
  std::printf("bot_win_rate_21_30: %.2f\n", WinRate(21, scratch));
  // The same bot on a screen twice as large each way (what it sees and where it presses scale).
  std::printf("bot_win_rate_1_10_1080x1920: %.2f\n", WinRate(1, scratch, "1080x1920"));
  std::fflush(stdout);
  // And drawn: two attempts offscreen at that size (the software rasteriser takes about a minute).
  std::printf("bot_win_rate_1_2_1080x1920_offscreen: %.2f\n",
              WinRate(1, scratch, "1080x1920", "--offscreen", {1}, 2));
  std::filesystem::remove_all(scratch);
  std::filesystem::remove_all(data);
  return 0;
}
