#pragma once
// The game's executable run as a process of its own, for the tests that look at it from outside:
// started in a process group of its own (under Xvfb for a window), found by the note in its data
// directory's lock, waited on with a generous bound, and read to the end of its output.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/DataLock.h"
#include "tests/support/TempDir.h"

namespace gameprocess {

namespace fs = std::filesystem;

struct Driver {
  const char* name;
  std::vector<std::string> arguments;
  const char* closingLine;  // a fragment of a line printed at the end
  bool needsDisplay = false;
};

inline bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Polls for `ready` with a generous bound: the game's start takes long on a loaded machine.
template <class Ready>
inline bool WaitFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The process holding the data directory, from the note in its lock file (read, never locked: a
// probe that took the lock would keep the starting game out).
inline pid_t Holder(const fs::path& data) {
  const std::string note = ReadFile(data / spinward::DataLock::kFileName);
  return note.empty() ? 0 : static_cast<pid_t>(std::atoi(note.c_str()));
}

// A run in a process group of its own (xvfb-run, its Xvfb and shell, the game and whatever the
// game starts), so that a run that does not stop is ended whole: a process left behind would
// hold the output pipe open and the read of the output would never end.
struct Child {
  pid_t child = 0;
  int output = -1;  // the read end of its standard output

  void KillAll() const { ::kill(-child, SIGKILL); }
  // Ends a run that never came to what the test waited for.
  void Abandon() const {
    KillAll();
    ::waitpid(child, nullptr, 0);
    ::close(output);
  }
  // Sends `signal` to `game` (a process of the run) and waits for the run to end (ending it whole
  // when it does not); `text` gets its output. Returns the run's wait status.
  int Stop(pid_t game, int signal, std::string& text) const;
};

// `shell` runs the game under Xvfb: "$0" "$@" is the game's command line.
inline Child Start(const Driver& driver, const fs::path& data, const fs::path& replay,
                   const std::string& shell = "\"$0\" \"$@\"; echo $? > status") {
  std::vector<std::string> argv;
  // A display number of this test's own to start from: two suites starting Xvfb at once on the
  // first free number may both take it.
  // The game's own exit code is kept in a file beside the data: xvfb-run's may be its own cleanup's.
  if (driver.needsDisplay) {
    argv = {"xvfb-run",
            "-a",
            "-n",
            std::to_string(100 + ::getpid() % 20000),
            "-s",
            "-screen 0 1280x1024x24",
            "sh",
            "-c",
            "cd '" + data.parent_path().string() + "' || exit 1; " + shell};
  }
  argv.push_back(SPINWARD_BINARY);
  for (const std::string& argument : driver.arguments)
    argv.push_back(argument == "@replay" ? replay.string() : argument);
  argv.insert(argv.end(), {"--data-dir", data.string()});
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::freopen("/dev/null", "w", stderr);
    // The run holds only what it opens itself: nothing of the test process (or of whatever started
    // the tests) is handed on.
    ::close_range(3, ~0U, 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> raw;
    for (std::string& argument : argv) raw.push_back(argument.data());
    raw.push_back(nullptr);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  ::setpgid(child, child);  // also here: the kill may come before the child has run
  ::close(pipeEnds[1]);
  return {child, pipeEnds[0]};
}

// The run's output up to its end (the last process holding the pipe gone); false when it has not
// ended within the bound.
inline bool ReadAll(int fd, std::string& text) {
  const bool ended = WaitFor([&] {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    return n <= 0;
  });
  ::close(fd);
  return ended;
}

inline int Child::Stop(pid_t game, int signal, std::string& text) const {
  ::kill(game, signal);
  int status = 0;
  if (!WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
    ADD_FAILURE() << "the game did not stop";
    KillAll();
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ReadAll(output, text)) << "a process of the run still holds its output: " << text;
  KillAll();  // nothing of the run is left behind, whatever failed
  return status;
}

}  // namespace gameprocess
