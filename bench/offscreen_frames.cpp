// Frame times of the game as it plays offscreen (540x960 on the software rasteriser), and what in
// them is the game's own work. Three seeds, each `spinward --offscreen --autoplay 3` with
// SPINWARD_FRAME_LOG (engine/render/FrameLog.h), its frames counted from the loading screen's end
// (the gameplay scene's first frame) to the end of its third attempt; each run is followed by
// bare_frames drawing one unchanging frame as many times, paced the same way, under the same load.
// Medians over the seeds:
//
//   frame_ms_p50_offscreen, frame_ms_p99_offscreen   wall time from frame start to frame start
//   frame_p99_ratio_vs_p50_offscreen                 goal <= 1.5
//   first_use_frame_ms_max                           the slowest of those frames (the first three
//   first_use_frame_ratio_vs_median                  attempts'), and over the median; goal <= 2
//   first_use_worst_frame_swap_ms, _game_cpu_ms      of that slowest frame: the wait for the
//                                                    driver to draw the frame before, and the
//                                                    game thread's own CPU time
//   frame_game_cpu_ms_p50_offscreen, _p99            CPU time of the game's thread in a frame: its
//                                                    update, physics, interface, gathering and GL
//                                                    calls, without the driver's drawing threads
//                                                    or the time the thread waits or is preempted
//   first_use_game_cpu_ms_max                        the most of it in one frame, and that over
//   first_use_game_cpu_ratio_vs_median               the median wall frame: what the worst frame
//                                                    would take if the drawing cost nothing
//   frame_driver_cpu_ms_p50_offscreen                CPU time of the process's other threads (the
//                                                    driver drawing) per frame
//   advert_frame_driver_cpu_ms_p50                   the same in the frames a full-screen advert
//   advert_frame_driver_cpu_ratio_vs_others          covers (its card kept the world and the
//                                                    interface under it from being shaded), and
//                                                    over that of the other frames
//   frame_work_cpu_ms_p50_offscreen, _p99            CPU time of every thread of the process per
//   frame_work_cpu_p99_ratio_vs_p50_offscreen        frame: the work a frame asks for, its drawing
//                                                    included, whatever the waits and preemptions
//   slow_frames_share                                frames over 1.5x the median wall frame, and of
//   slow_frames_own_work_share                       those, the share where the game's thread alone
//                                                    worked over 1.5x the median wall frame
//   constant_frame_ms_p50, constant_frame_ms_p99     bare_frames: the same frame drawn again and
//   constant_frame_p99_ratio_vs_p50                  again; its spread is the driver's and the
//                                                    machine's alone
//   load_average_1min                                the machine's, at the start and end (mean)
//
// The software rasteriser starts a drawing thread per core of the machine (LP_NUM_THREADS unset).
// On a shared machine some of them are descheduled in many frames, and the swap waits for the
// slowest: the spread then measures the machine's scheduling more than the frames. So each seed is
// also played, and bare_frames run, with a fixed kFixedDriverThreads drawing threads, which a
// machine loaded by other work can still give; those figures end in `_fixed_driver_threads`. Fewer
// threads make every frame's drawing longer, and a longer median: the game thread's own worst frame
// is printed in milliseconds beside it (first_use_game_cpu_ms_max_fixed_driver_threads), so a spike
// of the game's own does not hide behind the median.
//
// And a third time with the driver drawing on the game's own thread (LP_NUM_THREADS=0), timed by
// that thread's CPU time instead of the wall clock (`_one_drawing_thread_cpu`): each frame's whole
// work, the game's and its drawing, however the machine scheduled it. Its spread is that of the
// frames themselves (a screen with a full-screen translucent layer costs more to draw than one
// without); bare_frames is timed the same way beside it.
//
// SPINWARD_BENCH_GAME=PATH runs another build of the game instead (to measure a change against the
// code before it, alternately, on the same machine).

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/QuietRun.h"

namespace {

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

double Median(const std::vector<double>& values) {
  return Percentile(values, 0.5);
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1.0;
  in >> load;
  return load;
}

bool Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return bench::RunQuietly("bench_offscreen_frames", args, env).ok;
}

// The frame log's columns by name, for the rows of the gameplay scene.
std::map<std::string, std::vector<double>> ReadFrameLog(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> names;
  if (std::getline(in, line)) {
    std::istringstream header(line);
    for (std::string name; std::getline(header, name, '\t');) names.push_back(name);
  }
  std::map<std::string, std::vector<double>> columns;
  const auto scene = std::find(names.begin(), names.end(), "scene");
  if (scene == names.end()) return columns;
  const auto sceneColumn = static_cast<std::size_t>(scene - names.begin());
  while (std::getline(in, line)) {
    std::vector<double> values;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) values.push_back(std::atof(cell.c_str()));
    if (values.size() != names.size() || values[sceneColumn] != 1.0) continue;
    for (std::size_t i = 0; i < names.size(); ++i) columns[names[i]].push_back(values[i]);
  }
  return columns;
}

std::vector<double> ReadNumbers(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<double> values;
  for (double v = 0.0; in >> v;) values.push_back(v);
  return values;
}

struct Figures {
  std::map<std::string, std::vector<double>> byName;  // one value per seed
  void Add(const std::string& name, double value) { byName[name].push_back(value); }
};

constexpr int kFixedDriverThreads = 2;

// One seed played, and bare_frames run after it, with `env` added to both; the figures go to `f`
// under their names followed by `suffix`.
// With `cpuTime`, a frame's time is the CPU time of the game's thread (and of bare_frames' drawing
// thread) in place of the wall time.
bool Measure(const std::string& game, const std::filesystem::path& scratch, int seed,
             const std::vector<std::string>& env, const std::string& suffix, bool cpuTime, Figures& f) {
  const std::string run = std::to_string(seed) + suffix;
  const std::filesystem::path log = scratch / ("frames-" + run + ".tsv");
  const std::filesystem::path data = scratch / ("data-" + run);
  std::filesystem::create_directories(data);
  std::vector<std::string> gameEnv = env;
  gameEnv.push_back("SPINWARD_FRAME_LOG=" + log.string());
  if (!Run({game, "--offscreen", "--autoplay", "3", "--seed", std::to_string(seed), "--data-dir", data.string()},
           gameEnv)) {
    return false;
  }
  std::map<std::string, std::vector<double>> c = ReadFrameLog(log);
  const std::vector<double>& wall = c[cpuTime ? "cpu" : "wall"];
  const std::vector<double>& cpu = c["cpu"];
  const std::vector<double>& process = c["process_cpu"];
  if (wall.size() < 100) {
    std::fprintf(stderr, "bench_offscreen_frames: the frame log %s has %zu frames of play\n", log.c_str(),
                 wall.size());
    return false;
  }
  auto add = [&](const std::string& name, double value) { f.Add(name + suffix, value); };
  const double p50 = Median(wall);
  add("frame_ms_p50_offscreen", p50);
  add("frame_ms_p99_offscreen", Percentile(wall, 0.99));
  add("frame_p99_ratio_vs_p50_offscreen", Percentile(wall, 0.99) / p50);
  const auto worstAt = static_cast<std::size_t>(std::max_element(wall.begin(), wall.end()) - wall.begin());
  const double worst = wall[worstAt];
  add("first_use_frame_ms_max", worst);
  add("first_use_frame_ratio_vs_median", worst / p50);
  add("first_use_worst_frame_swap_ms", c["swap"][worstAt]);
  add("first_use_worst_frame_game_cpu_ms", cpu[worstAt]);
  add("frame_game_cpu_ms_p50_offscreen", Median(cpu));
  add("frame_game_cpu_ms_p99_offscreen", Percentile(cpu, 0.99));
  const double worstCpu = *std::max_element(cpu.begin(), cpu.end());
  add("first_use_game_cpu_ms_max", worstCpu);
  add("first_use_game_cpu_ratio_vs_median", worstCpu / p50);
  std::vector<double> driver(process.size());
  for (std::size_t i = 0; i < process.size(); ++i) driver[i] = process[i] - cpu[i];
  add("frame_driver_cpu_ms_p50_offscreen", Median(driver));
  std::vector<double> advertDriver, otherDriver;
  const std::vector<double>& covered = c["covered"];
  for (std::size_t i = 0; i < driver.size() && i < covered.size(); ++i)
    (covered[i] > 0.0 ? advertDriver : otherDriver).push_back(driver[i]);
  if (!advertDriver.empty() && !otherDriver.empty()) {
    add("advert_frame_driver_cpu_ms_p50", Median(advertDriver));
    add("advert_frame_driver_cpu_ratio_vs_others", Median(advertDriver) / Median(otherDriver));
  }
  add("frame_work_cpu_ms_p50_offscreen", Median(process));
  add("frame_work_cpu_ms_p99_offscreen", Percentile(process, 0.99));
  add("frame_work_cpu_p99_ratio_vs_p50_offscreen", Percentile(process, 0.99) / Median(process));
  double slow = 0.0, own = 0.0;
  for (std::size_t i = 0; i < wall.size(); ++i) {
    if (wall[i] <= 1.5 * p50) continue;
    ++slow;
    if (cpu[i] > 1.5 * p50) ++own;
  }
  add("slow_frames_share", slow / static_cast<double>(wall.size()));
  add("slow_frames_own_work_share", slow > 0.0 ? own / slow : 0.0);

  // The same number of unchanging frames, right after, under the same load and driver setting.
  const std::filesystem::path bare = scratch / ("bare-" + run + ".txt");
  std::vector<std::string> bareArgs = {BARE_FRAMES_BINARY, std::to_string(wall.size()), "3", bare.string()};
  if (cpuTime) bareArgs.emplace_back("cpu");
  if (!Run(bareArgs, env)) return false;
  const std::vector<double> constant = ReadNumbers(bare);
  const double c50 = Median(constant);
  add("constant_frame_ms_p50", c50);
  add("constant_frame_ms_p99", Percentile(constant, 0.99));
  add("constant_frame_p99_ratio_vs_p50", Percentile(constant, 0.99) / c50);
  return true;
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path scratch = bench::TempFolder("bench_offscreen_frames", "spinward-frames");
  if (scratch.empty()) return 1;
  const char* other = std::getenv("SPINWARD_BENCH_GAME");
  const std::string game = other && *other ? other : SPINWARD_BINARY;
  const std::string fixed = "_fixed_driver_threads";
  const std::string oneThread = "_one_drawing_thread_cpu";
  const double loadBefore = LoadAverage();
  Figures f;
  // The two settings alternate seed by seed, so both meet the same load.
  for (int seed = 1; seed <= 3; ++seed) {
    if (!Measure(game, scratch, seed, {}, "", false, f)) return 1;
    if (!Measure(game, scratch, seed, {"LP_NUM_THREADS=" + std::to_string(kFixedDriverThreads)}, fixed, false, f))
      return 1;
    if (!Measure(game, scratch, seed, {"LP_NUM_THREADS=0"}, oneThread, true, f)) return 1;
  }
  const char* order[] = {"frame_ms_p50_offscreen",
                         "frame_ms_p99_offscreen",
                         "frame_p99_ratio_vs_p50_offscreen",
                         "first_use_frame_ms_max",
                         "first_use_frame_ratio_vs_median",
                         "first_use_worst_frame_swap_ms",
                         "first_use_worst_frame_game_cpu_ms",
                         "frame_game_cpu_ms_p50_offscreen",
                         "frame_game_cpu_ms_p99_offscreen",
                         "first_use_game_cpu_ms_max",
                         "first_use_game_cpu_ratio_vs_median",
                         "frame_driver_cpu_ms_p50_offscreen",
                         "advert_frame_driver_cpu_ms_p50",
                         "advert_frame_driver_cpu_ratio_vs_others",
                         "frame_work_cpu_ms_p50_offscreen",
                         "frame_work_cpu_ms_p99_offscreen",
                         "frame_work_cpu_p99_ratio_vs_p50_offscreen",
                         "slow_frames_share",
                         "slow_frames_own_work_share",
                         "constant_frame_ms_p50",
                         "constant_frame_ms_p99",
                         "constant_frame_p99_ratio_vs_p50"};
  auto print = [&](const std::string& name) {
    const bool ratio = name.find("ratio") != std::string::npos || name.find("share") != std::string::npos;
    std::printf(ratio ? "%s: %.2f\n" : "%s: %.1f\n", name.c_str(), Median(f.byName[name]));
  };
  for (const char* name : order) print(name);
  // With the fixed drawing threads: the goals' figures, the game thread's own and the floor's.
  for (const char* name : {"frame_ms_p50_offscreen", "frame_ms_p99_offscreen", "frame_p99_ratio_vs_p50_offscreen",
                           "first_use_frame_ms_max", "first_use_frame_ratio_vs_median",
                           "first_use_worst_frame_game_cpu_ms", "frame_game_cpu_ms_p99_offscreen",
                           "first_use_game_cpu_ms_max", "first_use_game_cpu_ratio_vs_median",
                           "frame_driver_cpu_ms_p50_offscreen", "frame_work_cpu_p99_ratio_vs_p50_offscreen",
                           "constant_frame_ms_p50", "constant_frame_ms_p99", "constant_frame_p99_ratio_vs_p50"}) {
    print(std::string(name) + fixed);
  }
  for (const char* name : {"frame_ms_p50_offscreen", "frame_ms_p99_offscreen", "frame_p99_ratio_vs_p50_offscreen",
                           "first_use_frame_ms_max", "first_use_frame_ratio_vs_median", "constant_frame_ms_p50",
                           "constant_frame_ms_p99", "constant_frame_p99_ratio_vs_p50"}) {
    print(std::string(name) + oneThread);
  }
  std::printf("load_average_1min: %.1f\n", (loadBefore + LoadAverage()) / 2.0);
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}
