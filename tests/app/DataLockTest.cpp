// One copy of the game per data directory: a second copy says so and exits 1, and a copy that
// crashed leaves nothing behind that keeps the next one out.

#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/DataLock.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::DataLock;

TEST(DataLock, OneHolderAtATimeAndTheLockGoesWithIt) {
  TempDir dir;
  std::unique_ptr<DataLock> first;
  std::unique_ptr<DataLock> second;
  std::string detail;
  ASSERT_EQ(DataLock::Acquire(dir.Path(), first, detail), DataLock::Outcome::Held);
  EXPECT_EQ(DataLock::Acquire(dir.Path(), second, detail), DataLock::Outcome::Busy);
  EXPECT_EQ(detail, "process " + std::to_string(getpid()));
  EXPECT_EQ(second, nullptr);
  struct stat info {};
  ASSERT_EQ(stat((dir / DataLock::kFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  first.reset();
  EXPECT_EQ(DataLock::Acquire(dir.Path(), second, detail), DataLock::Outcome::Held);
}

CommandResult RunGame(const std::string& dataDir, const std::string& more) {
  return RunCommand(std::string(SPINWARD_BINARY) + " --headless --data-dir '" + dataDir + "' " + more +
                    " 2>&1");
}

// Starts a copy of the game that runs until it is stopped, and waits until it holds the directory:
// the holder writes its process id into the lock file once the lock is its own. The wait is on
// that write (or on the copy ending), seen through inotify, with a bound no loaded machine reaches.
pid_t StartFirstCopy(const std::string& dataDir) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, dataDir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0) {
    ADD_FAILURE() << "inotify on " << dataDir << " failed";
  }
  pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stderr);
    execl(SPINWARD_BINARY, SPINWARD_BINARY, "--headless", "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  const std::string lockFile = dataDir + "/" + DataLock::kFileName;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool held = false;
  while (!held) {
    held = ReadFile(lockFile) == std::to_string(child);
    if (held) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::array<pollfd, 2> fds{{{watch, POLLIN, 0}, {exited, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
    if (fds[1].revents != 0) break;  // the copy ended before it held the directory
    std::array<char, 4096> events{};
    [[maybe_unused]] ssize_t drained = read(watch, events.data(), events.size());
  }
  if (exited >= 0) close(exited);
  if (watch >= 0) close(watch);
  std::unique_ptr<DataLock> probe;
  std::string detail;
  if (!held || DataLock::Acquire(dataDir, probe, detail) != DataLock::Outcome::Busy) {
    ADD_FAILURE() << "the first copy never took the data directory";
  }
  return child;
}

TEST(DataLock, ASecondCopyOnOneDataDirectorySaysSoAndACrashedOneLeavesNothingBehind) {
  struct Case {
    const char* name;
    int stopSignal;  // how the first copy ends before the second starts; 0: it still runs
  };
  const Case cases[] = {
      {"the first copy still runs", 0},
      {"the first copy was killed", SIGKILL},
      {"the first copy crashed", SIGSEGV},
      {"the first copy was asked to stop", SIGTERM},
  };
  const std::string busy = "the game is already running with the data directory";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    pid_t first = StartFirstCopy(dir.Path().string());
    if (c.stopSignal != 0) {
      kill(first, c.stopSignal);
      waitpid(first, nullptr, 0);
    }
    CommandResult second = RunGame(dir.Path().string(), "--frames 5");
    const std::string holder = ReadFile(dir / DataLock::kFileName);
    if (c.stopSignal == 0) {
      EXPECT_EQ(second.exitCode, 1) << second.output;
      EXPECT_NE(second.output.find(busy), std::string::npos) << second.output;
      EXPECT_NE(second.output.find("(process " + std::to_string(first) + ")"), std::string::npos)
          << second.output;
      EXPECT_EQ(holder, std::to_string(first)) << "the refused copy wrote over the holder's note";
      kill(first, SIGTERM);
      waitpid(first, nullptr, 0);
    } else {
      // The second copy plays, and it is the one that held the directory (its note replaced the
      // first copy's): nothing the first left behind kept it out.
      EXPECT_EQ(second.exitCode, 0) << second.output;
      EXPECT_EQ(second.output.find(busy), std::string::npos) << second.output;
      EXPECT_FALSE(holder.empty());
      EXPECT_NE(holder, std::to_string(first));
    }
  }
}

}  // namespace
