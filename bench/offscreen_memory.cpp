// The memory of a long offscreen run: the game itself, started as `spinward --offscreen --frames N`
// with its saves in a fresh temporary directory, once for 300 frames and once for 3000, in the same
// run. What the second uses beyond the first is what the frames leave behind. Prints:
//   offscreen_rss_growth_kb_per_frame   (peak memory of 3000 frames - that of 300) / 2700, in KB
//   offscreen_peak_rss_mb_300, offscreen_peak_rss_mb_3000   the two peaks

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The peak resident memory of one run in KB, or -1 (with the reason on stderr) when it fails.
long PeakKilobytes(int frames) {
  std::string directory = (std::filesystem::temp_directory_path() / "spinward-bench-XXXXXX").string();
  if (!mkdtemp(directory.data())) {
    std::perror("bench_offscreen_memory: mkdtemp");
    return -1;
  }
  std::string count = std::to_string(frames);
  std::vector<std::string> args = {SPINWARD_BINARY, "--offscreen", "--frames",
                                   count,           "--data-dir",  directory};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  long peak = -1;
  if (spawned != 0) {
    std::fprintf(stderr, "bench_offscreen_memory: cannot start %s\n", argv[0]);
  } else {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      peak = usage.ru_maxrss;
    } else {
      std::fprintf(stderr, "bench_offscreen_memory: '%s --offscreen --frames %d' failed (status %d)\n",
                   argv[0], frames, status);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return peak;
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
