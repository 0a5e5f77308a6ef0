// The spinward executable's render drivers, run as a player would: offscreen with a screenshot,
// headless, and the window when there is no display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

#include "tests/support/TempDir.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string errorText;
};

// Runs the program without a shell and without a display, so a window cannot open on a
// developer's screen; returns its exit code and standard error.
Outcome RunSpinward(const std::vector<std::string>& arguments) {
  TempDir data;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Never the developer's own saves, and never a data directory another test's copy holds.
    setenv("SPINWARD_DATA_DIR", data.Path().c_str(), 1);
    // A window run writes its log file in the state folder: never the developer's own.
    setenv("XDG_STATE_HOME", data.Path().c_str(), 1);
    std::vector<char*> argv;
    std::string program = SPINWARD_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  close(pipeEnds[1]);
  Outcome outcome;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    outcome.errorText.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(CommandLine, RendersOffscreenRunsHeadlessAndExplainsAMissingDisplay) {
  const std::string shot = (std::filesystem::temp_directory_path() / "spinward-cli-shot.png").string();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    bool shotWritten;
    const char* says;  // in standard error
  };
  const Case cases[] = {
      {"offscreen screenshot", {"--offscreen", "--frames", "3", "--screenshot", shot}, 0, true, "wrote"},
      {"headless", {"--headless", "--frames", "3"}, 0, false, ""},
      {"headless screenshot",
       {"--headless", "--frames", "1", "--screenshot", shot},
       2,
       false,
       "use --offscreen"},
      {"window without a display", {"--frames", "1"}, 1, false, "run with --offscreen"},
      {"screenshot into a missing folder",
       {"--offscreen", "--frames", "1", "--screenshot", "/nonexistent-dir/shot.png"},
       1,
       false,
       "No such file or directory"},
      {"screenshot onto a full disk",
       {"--offscreen", "--frames", "1", "--screenshot", "/dev/full"},
       1,
       false,
       "could not write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(shot);
    Outcome outcome = RunSpinward(c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << ": " << outcome.errorText;
    EXPECT_EQ(std::filesystem::exists(shot), c.shotWritten) << c.name;
    EXPECT_NE(outcome.errorText.find(c.says), std::string::npos) << c.name << ": " << outcome.errorText;
  }
  std::filesystem::remove(shot);
}

}  // namespace
