// One copy of the game per data directory: a second copy says so and exits 1, and a copy that
// crashed leaves nothing behind that keeps the next one out.

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

// Starts a copy of the game that runs until it is stopped, and waits until it holds the directory.
pid_t StartFirstCopy(const std::string& dataDir) {
  pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stderr);
    execl(SPINWARD_BINARY, SPINWARD_BINARY, "--headless", "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string lockFile = dataDir + "/" + DataLock::kFileName;
  for (int i = 0; i < 500; ++i) {
    std::unique_ptr<DataLock> probe;
    std::string detail;
    if (access(lockFile.c_str(), F_OK) == 0 &&
        DataLock::Acquire(dataDir, probe, detail) == DataLock::Outcome::Busy) {
      return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the first copy never took the data directory";
  return child;
}

TEST(DataLock, ASecondCopyOnOneDataDirectorySaysSoAndACrashedOneLeavesNothingBehind) {
  struct Case {
    const char* name;
    int stopSignal;  // how the first copy ends before the second starts; 0: it still runs
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"the first copy still runs", 0, 1, "the game is already running with the data directory"},
      {"the first copy was killed", SIGKILL, 0, ""},
      {"the first copy crashed", SIGSEGV, 0, ""},
      {"the first copy was asked to stop", SIGTERM, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    pid_t first = StartFirstCopy(dir.Path().string());
    if (c.stopSignal != 0) {
      kill(first, c.stopSignal);
      waitpid(first, nullptr, 0);
    }
    CommandResult second = RunGame(dir.Path().string(), "--frames 5");
    EXPECT_EQ(second.exitCode, c.exitCode) << second.output;
    EXPECT_NE(second.output.find(c.says), std::string::npos) << second.output;
    if (c.stopSignal == 0) {
      EXPECT_NE(second.output.find("(process " + std::to_string(first) + ")"), std::string::npos)
          << second.output;
      kill(first, SIGTERM);
      waitpid(first, nullptr, 0);
    }
  }
}

}  // namespace
