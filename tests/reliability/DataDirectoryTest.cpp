// The data directory as the player's system may hand it over: one the game may not write, a path
// too long for the settings file, a lock that cannot be taken, a window size from a larger screen.
// Root ignores file modes, so where a mode matters the game runs as `nobody`.

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/DataLock.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and error
};

// Runs a shell command line as the user the files belong to: `nobody` when the test runs as root
// (whose writes no mode stops), else the test's own user.
Result RunAsPlayer(const std::string& command) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[0]);
    ::close(ends[1]);
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(126);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("HOME", "/nonexistent", 1);
    ::unsetenv("SPINWARD_DATA_DIR");
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  Result result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Hands `path` and everything under it to the player of RunAsPlayer.
void GiveToPlayer(const fs::path& path) {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  if (!fs::is_directory(path)) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
}

std::string Game(const fs::path& data, const std::string& more) {
  return std::string(SPINWARD_BINARY) + " --data-dir '" + data.string() + "' " + more + " 2>&1";
}

TEST(DataDirectory, AReadOnlyDirectoryIsReadAndPlayedOnWithOneWordThatNothingIsSaved) {
  TempDir dir;
  GiveToPlayer(dir.Path());
  const fs::path data = dir / "data";
  {
    platform::SettingsStore store(data);
    store.SetInt("level", 7);
    store.SetInt("coins", 5000);
  }
  GiveToPlayer(data);
  const std::string before = ReadFile(data / "settings.db");
  ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
  const Result run = RunAsPlayer(Game(data, "--autoplay 1"));
  ::chmod(data.c_str(), 0700);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\"attempt\":1,\"level\":7,"), std::string::npos) << run.output;
  // The stored 5000, less what the bot may have spent at the shop, plus the run's own.
  const std::size_t coins = run.output.find("\"coins\":");
  EXPECT_GE(coins == std::string::npos ? 0 : std::atoi(run.output.c_str() + coins + 8), 1000) << run.output;
  std::size_t said = 0;
  for (std::size_t at = 0; (at = run.output.find("will not be there next time", at)) != std::string::npos;
       ++at)
    ++said;
  EXPECT_EQ(said, 1u) << run.output;
  EXPECT_EQ(ReadFile(data / "settings.db"), before) << "nothing written";
}

TEST(DataDirectory, APathTooLongForTheSettingsFileIsRefusedAtStart) {
  TempDir dir;
  fs::path data = dir.Path();
  while (data.string().size() < 700) data /= std::string(100, 'd');
  const Result run = RunAsPlayer(Game(data, "--headless --frames 5"));
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("bytes long"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("shorter --data-dir"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir.Path() / std::string(100, 'd'))) << "nothing made";
}

TEST(DataDirectory, ALockThatCannotBeTakenRefusesTheStartLikeABusyOne) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a read-only lock file",
       [](const fs::path& lock) {
         WriteFile(lock, "");
         ::chmod(lock.c_str(), 0400);
       }},
      {"a lock file without any mode",
       [](const fs::path& lock) {
         WriteFile(lock, "");
         ::chmod(lock.c_str(), 0000);
       }},
      {"a directory in the lock's place", [](const fs::path& lock) { fs::create_directory(lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directory(data);
    ::chmod(data.c_str(), 0700);
    c.make(data / spinward::DataLock::kFileName);
    GiveToPlayer(dir.Path());
    const Result run = RunAsPlayer(Game(data, "--headless --frames 5"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot be locked against a second copy"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(data / "settings.db")) << "nothing opened";
  }
}

// The running copy's note in the lock file is printed escaped: it may hold anything.
TEST(DataDirectory, TheHoldersNoteIsPrintedEscaped) {
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directory(data);
  const fs::path lock = data / spinward::DataLock::kFileName;
  WriteFile(lock, "\x1b]0;owned\x07\x1b[2J");
  const int fd = ::open(lock.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  GiveToPlayer(dir.Path());
  const Result run = RunAsPlayer(Game(data, "--headless --frames 5"));
  ::close(fd);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("(process \\x1b]0;owned\\x07"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
}

// A window size kept from a larger screen (or written by hand) opens within the screen there is.
TEST(DataDirectory, AStoredWindowSizeIsFittedToTheScreen) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  for (const char* stored : {R"({"width": 16384, "height": 16384})", R"({"width": 3840, "height": 2160})"}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directory(data);
    WriteFile(data / "window.json", stored);
    GiveToPlayer(dir.Path());
    const Result run =
        RunAsPlayer("xvfb-run -a -s '-screen 0 1280x1024x24' " + Game(data, "--window --frames 5"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string kept = ReadFile(data / "window.json");
    const auto number = [&](const std::string& field) {
      const std::size_t at = kept.find("\"" + field + "\":");
      return at == std::string::npos ? -1 : std::atoi(kept.c_str() + at + field.size() + 3);
    };
    EXPECT_GT(number("width"), 0) << kept;
    EXPECT_LE(number("width"), 1280) << kept;
    EXPECT_LE(number("height"), 1024) << kept;
  }
}

}  // namespace
