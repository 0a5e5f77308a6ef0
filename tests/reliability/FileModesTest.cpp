// What the game writes about a player (progress, the lock, the events file, logs) is theirs alone:
// every file the game leaves in its data and log directories is 0600 and every directory 0700,
// even under the most permissive umask.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The permission bits the group and others hold on `path`, as "0644" style text when any.
std::string OpenBits(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  const unsigned bits = info.st_mode & 0777;
  if ((bits & 077) == 0) return "";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", bits);
  return text;
}

TEST(FileModes, EveryFileTheGameWritesIsThePlayersAlone) {
  TempDir home;
  const fs::path data = home / "data";
  const fs::path state = home / "state";
  // Two short runs: the first makes everything, the second opens what the first left.
  for (int run = 0; run < 2; ++run) {
    CommandResult result =
        RunCommand("umask 000 && SDL_AUDIODRIVER=dummy SPINWARD_LOG_DIR='" + state.string() +
                   "' XDG_STATE_HOME='" + state.string() +
                   "' " SPINWARD_BINARY " --headless --frames 120 --data-dir '" + data.string() + "' 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }
  int files = 0;
  for (const fs::path& dir : {data, state}) {
    if (!fs::exists(dir)) continue;  // nothing logged to a file
    EXPECT_EQ(OpenBits(dir), "") << dir;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_EQ(OpenBits(entry.path()), "") << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "the game wrote nothing to look at";
}

}  // namespace
