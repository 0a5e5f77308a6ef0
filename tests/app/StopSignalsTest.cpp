// Every way the game runs stops cleanly on SIGHUP, SIGINT and SIGTERM: the progress saved and the
// settings file closed (its -wal goes with the last connection), the closing lines printed, and
// the exit code 128 + the signal, as a shell reports a process the signal ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DataLock.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Driver {
  const char* name;
  std::vector<std::string> arguments;
  const char* closingLine;  // a fragment of a line printed at the end
  bool needsDisplay = false;
};

const Driver kDrivers[] = {
    {"headless", {"--headless", "--hash"}, "{\"hash\":\""},
    {"headless --frames", {"--headless", "--frames", "100000000", "--hash"}, "{\"hash\":\""},
    {"the bot", {"--autoplay", "100000"}, "{\"summary\":true"},
    {"a replay", {"--headless", "--replay", "@replay", "--hash"}, "{\"hash\":\""},
    {"offscreen --frames", {"--offscreen", "--frames", "100000000", "--hash"}, "{\"hash\":\""},
    {"a window", {"--window", "--hash"}, "{\"hash\":\"", true},
};

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Polls for `ready` with a generous bound: the game's start takes long on a loaded machine.
template <class Ready>
bool WaitFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The process holding the data directory, from the note in its lock file (read, never locked: a
// probe that took the lock would keep the starting game out).
pid_t Holder(const fs::path& data) {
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
};

// `shell` runs the game under Xvfb: "$0" "$@" is the game's command line.
Child Start(const Driver& driver, const fs::path& data, const fs::path& replay,
            const std::string& shell = "\"$0\" \"$@\"; echo $? > status") {
  std::vector<std::string> argv;
  // A display number of this test's own to start from: two suites starting Xvfb at once on the
  // first free number may both take it.
  // The game's own exit code is kept in a file beside the data: xvfb-run's may be its own cleanup's.
  if (driver.needsDisplay) {
    argv = {"xvfb-run", "-a", "-n", std::to_string(100 + ::getpid() % 20000), "-s", "-screen 0 1280x1024x24",
            "sh",       "-c", "cd '" + data.parent_path().string() + "' || exit 1; " + shell};
  }
  argv.push_back(SPINWARD_BINARY);
  for (const std::string& argument : driver.arguments)
    argv.push_back(argument == "@replay" ? replay.string() : argument);
  argv.insert(argv.end(), {"--data-dir", data.string()});
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::freopen("/dev/null", "w", stderr);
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
bool ReadAll(int fd, std::string& text) {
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

TEST(StopSignals, EveryDriverStopsCleanlyOnHangupInterruptAndTerminate) {
  const bool display = HaveXvfb();
  for (const Driver& driver : kDrivers) {
    if (driver.needsDisplay && !display) {
      std::printf("skipped: %s (no xvfb-run)\n", driver.name);
      continue;
    }
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(driver.name) + ", signal " + std::to_string(signal));
      TempDir dir;
      const fs::path data = dir / "data";
      // A replay with no end line that would run for a long time.
      const fs::path replay = dir.Write("run.txt", "10 press\n20 release\n100000000 press\n");
      Child run = Start(driver, data, replay);
      ASSERT_GT(run.child, 0);
      // Ready once it holds the directory and its settings file is open.
      pid_t game = 0;
      const bool ready = WaitFor([&] {
        if (game == 0) game = Holder(data);
        return game != 0 && fs::exists(data / "settings.db-wal");
      });
      if (!ready) {
        ADD_FAILURE() << "the game never opened its data directory";
        run.KillAll();
        ::waitpid(run.child, nullptr, 0);
        ::close(run.output);
        continue;
      }
      ::kill(game, signal);
      int status = 0;
      if (!WaitFor([&] { return ::waitpid(run.child, &status, WNOHANG) == run.child; })) {
        ADD_FAILURE() << "the game did not stop";
        run.KillAll();
        ::waitpid(run.child, &status, 0);
      }
      std::string output;
      EXPECT_TRUE(ReadAll(run.output, output)) << "a process of the run still holds its output: " << output;
      run.KillAll();  // nothing of the run is left behind, whatever failed
      ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by a clean stop";
      const int code =
          driver.needsDisplay ? std::atoi(ReadFile(dir / "status").c_str()) : WEXITSTATUS(status);
      EXPECT_EQ(code, 128 + signal);
      EXPECT_NE(output.find(driver.closingLine), std::string::npos) << output;
      EXPECT_FALSE(fs::exists(data / "settings.db-wal")) << "the settings file was closed";
      EXPECT_TRUE(fs::exists(data / "settings.db"));
    }
  }
}

// A window's refused start shows a box that waits for the player; a stop signal ends the game
// there too, and takes the box with it (no process of the run is left holding its output).
TEST(StopSignals, ARefusedStartsBoxEndsOnAStopSignal) {
  if (!HaveXvfb()) GTEST_SKIP() << "no xvfb-run";
  const Driver window{"a window", {"--window"}, "", true};
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // Another copy holds the directory: the start is refused, in a box.
    std::unique_ptr<spinward::DataLock> held;
    std::string detail;
    ASSERT_EQ(spinward::DataLock::Acquire(data, held, detail), spinward::DataLock::Outcome::Held);
    Child run = Start(window, data, {}, "\"$0\" \"$@\" & echo $! > pid; wait $!; echo $? > status");
    ASSERT_GT(run.child, 0);
    // The box is up once the game has a process under it (the one that shows the box).
    pid_t game = 0;
    const bool boxShown = WaitFor([&] {
      if (game == 0) game = static_cast<pid_t>(std::atoi(ReadFile(dir / "pid").c_str()));
      if (game == 0) return false;
      std::error_code error;
      for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        pid_t parent = 0;
        // The name is in parentheses and has no space for the game's processes.
        if (stat >> pid >> name >> state >> parent && parent == game) return true;
      }
      return ::kill(game, 0) != 0 && fs::exists(dir / "status");  // ended without a box
    });
    if (!boxShown || fs::exists(dir / "status")) {
      ADD_FAILURE() << "the game showed no box (exit code: " << ReadFile(dir / "status") << ")";
      run.KillAll();
      ::waitpid(run.child, nullptr, 0);
      ::close(run.output);
      continue;
    }
    ::kill(game, signal);
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(run.child, &status, WNOHANG) == run.child; })) {
      ADD_FAILURE() << "the game did not stop";
      run.KillAll();
      ::waitpid(run.child, &status, 0);
    }
    std::string output;
    EXPECT_TRUE(ReadAll(run.output, output)) << "a process of the run (the box?) still holds its output";
    run.KillAll();
    EXPECT_EQ(std::atoi(ReadFile(dir / "status").c_str()), 128 + signal);
  }
}

}  // namespace
