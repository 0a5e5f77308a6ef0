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
// SPINWARD_BENCH_GAME=PATH runs another build of the game instead (to measure a change against the
// code before it, alternately, on the same machine).

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path scratch = bench::TempFolder("bench_offscreen_frames", "spinward-frames");
  if (scratch.empty()) return 1;
  const char* other = std::getenv("SPINWARD_BENCH_GAME");
  const std::string game = other && *other ? other : SPINWARD_BINARY;
  const double loadBefore = LoadAverage();
  Figures f;
  for (int seed = 1; seed <= 3; ++seed) {
    const std::filesystem::path log = scratch / ("frames-" + std::to_string(seed) + ".tsv");
    const std::filesystem::path data = scratch / ("data-" + std::to_string(seed));
    std::filesystem::create_directories(data);
    if (!Run({game, "--offscreen", "--autoplay", "3", "--seed", std::to_string(seed), "--data-dir",
              data.string()},
             {"SPINWARD_FRAME_LOG=" + log.string()})) {
      return 1;
    }
    std::map<std::string, std::vector<double>> c = ReadFrameLog(log);
    const std::vector<double>& wall = c["wall"];
    const std::vector<double>& cpu = c["cpu"];
    const std::vector<double>& process = c["process_cpu"];
    if (wall.size() < 100) {
      std::fprintf(stderr, "bench_offscreen_frames: the frame log %s has %zu frames of play\n",
                   log.c_str(), wall.size());
      return 1;
    }
    const double p50 = Median(wall);
    f.Add("frame_ms_p50_offscreen", p50);
    f.Add("frame_ms_p99_offscreen", Percentile(wall, 0.99));
    f.Add("frame_p99_ratio_vs_p50_offscreen", Percentile(wall, 0.99) / p50);
    const auto worstAt = static_cast<std::size_t>(std::max_element(wall.begin(), wall.end()) - wall.begin());
    const double worst = wall[worstAt];
    f.Add("first_use_frame_ms_max", worst);
    f.Add("first_use_frame_ratio_vs_median", worst / p50);
    f.Add("first_use_worst_frame_swap_ms", c["swap"][worstAt]);
    f.Add("first_use_worst_frame_game_cpu_ms", cpu[worstAt]);
    f.Add("frame_game_cpu_ms_p50_offscreen", Median(cpu));
    f.Add("frame_game_cpu_ms_p99_offscreen", Percentile(cpu, 0.99));
    const double worstCpu = *std::max_element(cpu.begin(), cpu.end());
    f.Add("first_use_game_cpu_ms_max", worstCpu);
    f.Add("first_use_game_cpu_ratio_vs_median", worstCpu / p50);
    std::vector<double> driver(process.size());
    for (std::size_t i = 0; i < process.size(); ++i) driver[i] = process[i] - cpu[i];
    f.Add("frame_driver_cpu_ms_p50_offscreen", Median(driver));
    std::vector<double> advertDriver, otherDriver;
    const std::vector<double>& covered = c["covered"];
    for (std::size_t i = 0; i < driver.size() && i < covered.size(); ++i)
      (covered[i] > 0.0 ? advertDriver : otherDriver).push_back(driver[i]);
    if (!advertDriver.empty() && !otherDriver.empty()) {
      f.Add("advert_frame_driver_cpu_ms_p50", Median(advertDriver));
      f.Add("advert_frame_driver_cpu_ratio_vs_others", Median(advertDriver) / Median(otherDriver));
    }
    f.Add("frame_work_cpu_ms_p50_offscreen", Median(process));
    f.Add("frame_work_cpu_ms_p99_offscreen", Percentile(process, 0.99));
    f.Add("frame_work_cpu_p99_ratio_vs_p50_offscreen", Percentile(process, 0.99) / Median(process));
    double slow = 0.0, own = 0.0;
    for (std::size_t i = 0; i < wall.size(); ++i) {
      if (wall[i] <= 1.5 * p50) continue;
      ++slow;
      if (cpu[i] > 1.5 * p50) ++own;
    }
    f.Add("slow_frames_share", slow / static_cast<double>(wall.size()));
    f.Add("slow_frames_own_work_share", slow > 0.0 ? own / slow : 0.0);

    // The same number of unchanging frames, right after, under the same load.
    const std::filesystem::path bare = scratch / ("bare-" + std::to_string(seed) + ".txt");
    if (!Run({BARE_FRAMES_BINARY, std::to_string(wall.size()), "3", bare.string()}, {})) return 1;
    const std::vector<double> constant = ReadNumbers(bare);
    const double c50 = Median(constant);
    f.Add("constant_frame_ms_p50", c50);
    f.Add("constant_frame_ms_p99", Percentile(constant, 0.99));
    f.Add("constant_frame_p99_ratio_vs_p50", Percentile(constant, 0.99) / c50);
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
  for (const char* name : order) {
    const bool ratio = std::strstr(name, "ratio") || std::strstr(name, "share");
    std::printf(ratio ? "%s: %.2f\n" : "%s: %.1f\n", name, Median(f.byName[name]));
  }
  std::printf("load_average_1min: %.1f\n", (loadBefore + LoadAverage()) / 2.0);
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}
