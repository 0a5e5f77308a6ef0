// The memory of a long offscreen run: the game itself, started as `spinward --offscreen --frames N`
// with its saves in a fresh temporary directory, once for 300 frames and once for 3000, in the same
// run. What the second uses beyond the first is what the frames leave behind. Prints:
//   offscreen_rss_growth_kb_per_frame   (peak memory of 3000 frames - that of 300) / 2700, in KB
//   offscreen_peak_rss_mb_300, offscreen_peak_rss_mb_3000   the two peaks

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/QuietRun.h"

namespace {

// The peak resident memory of one run in KB, or -1 (with the reason on stderr) when it fails.
long PeakKilobytes(int frames) {
  const std::filesystem::path directory = bench::TempFolder("bench_offscreen_memory", "spinward-bench");
  if (directory.empty()) return -1;
  const bench::QuietRun run = bench::RunQuietly(
      "bench_offscreen_memory",
      {SPINWARD_BINARY, "--offscreen", "--frames", std::to_string(frames), "--data-dir", directory.string()});
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return run.ok ? run.peakKb : -1;
}

}  // namespace

int main() {
  const long shortRun = PeakKilobytes(300);
  const long longRun = PeakKilobytes(3000);
  if (shortRun < 0 || longRun < 0) return 1;
  std::printf("offscreen_rss_growth_kb_per_frame: %.2f\n", static_cast<double>(longRun - shortRun) / 2700.0);
  std::printf("offscreen_peak_rss_mb_300: %.1f\n", static_cast<double>(shortRun) / 1024.0);
  std::printf("offscreen_peak_rss_mb_3000: %.1f\n", static_cast<double>(longRun) / 1024.0);
  return 0;
}
