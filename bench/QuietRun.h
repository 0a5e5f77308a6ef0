#pragma once
// Runs a program from a benchmark (the game, the bare programs) with its output thrown away and
// extra variables added to this process's environment, and tells how it went: whether it exited
// with 0, and the most memory it held. A failure is reported on stderr under the benchmark's name.
// And the fresh temporary folder such a run keeps its files in.

#include <fcntl.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct QuietRun {
  bool ok = false;
  long peakKb = -1;  // its peak resident memory
};

inline QuietRun RunQuietly(const char* benchmark, const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {}) {
  std::vector<std::string> environment = env;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  QuietRun run;
  int status = 0;
  rusage usage{};
  if (spawned && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.ok = true;
    run.peakKb = usage.ru_maxrss;
  } else {
    std::string command;
    for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
    std::fprintf(stderr, "%s: '%s' %s (status %d)\n", benchmark, command.c_str(),
                 spawned ? "failed" : "could not start", status);
  }
  return run;
}

// A new empty folder `<temp>/<stem>-XXXXXX`, or an empty path (with the reason on stderr).
inline std::filesystem::path TempFolder(const char* benchmark, const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "%s: cannot make a folder like %s\n", benchmark, pattern.c_str());
    return {};
  }
  return pattern;
}

}  // namespace bench
