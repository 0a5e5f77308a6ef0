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

CommandResult RunGame(const fs::path& data, const fs::path& state, const char* umask) {
  return RunCommand(std::string("umask ") + umask + " && SDL_AUDIODRIVER=dummy SPINWARD_LOG_DIR='" +
                    state.string() + "' XDG_STATE_HOME='" + state.string() +
                    "' " SPINWARD_BINARY " --headless --frames 120 --data-dir '" + data.string() + "' 2>&1");
}

TEST(FileModes, EveryFileTheGameWritesIsThePlayersAlone) {
  TempDir home;
  const fs::path data = home / "data";
  const fs::path state = home / "state";
  // Two short runs: the first makes everything, the second opens what the first left.
  for (int run = 0; run < 2; ++run) {
    CommandResult result = RunGame(data, state, "000");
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

// A data directory as builds before the game made its files private left it: folders 0755, files
// 0644. The next start brings all of it to 0700 and 0600, and leaves alone what is not the game's
// (a file of the player's beside the saves, what a link in the cache points to).
TEST(FileModes, AnUpgradeMakesWhatAnOlderBuildLeftOpenThePlayersAlone) {
  TempDir home;
  const fs::path data = home / "data";
  const fs::path state = home / "state";
  ASSERT_EQ(RunGame(data, state, "022").exitCode, 0);  // a real settings file, lock and events file
  const fs::path outside = home.Write("elsewhere.txt", "not the game's");
  const fs::path icons = data / "cache" / "icons";
  const std::string old[] = {
      "settings.db",
      "settings.db.corrupt-20240101-120000",
      "spinward.lock",
      "events.jsonl",
      "window.json",
      "cache/icons/ring_1.icon",
      "cache/icons/pipe_2.icon.tmp",
  };
  fs::create_directories(icons);
  for (const std::string& name : old) {
    if (!fs::exists(data / name))
      home.Write("data/" + name, name == "window.json" ? "{\"width\": 540, \"height\": 960}" : "x");
    fs::permissions(data / name, fs::perms(0644));
  }
  fs::create_symlink(outside, icons / "link");
  fs::permissions(outside, fs::perms(0644));
  home.Write("data/notes.txt", "the player's own");
  fs::permissions(data / "notes.txt", fs::perms(0644));
  for (const fs::path& dir : {data, data / "cache", icons}) fs::permissions(dir, fs::perms(0755));
  ASSERT_EQ(OpenBits(data / "events.jsonl"), "0644");

  CommandResult result = RunGame(data, state, "022");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(OpenBits(data), "");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
    const std::string name = entry.path().filename();
    if (name == "notes.txt" || entry.is_symlink()) continue;
    EXPECT_EQ(OpenBits(entry.path()), "") << entry.path();
  }
  for (const std::string& name : old) EXPECT_FALSE(OpenBits(data / name) == "missing") << name;
  EXPECT_EQ(OpenBits(data / "notes.txt"), "0644") << "not the game's to change";
  EXPECT_EQ(OpenBits(outside), "0644") << "a link is not followed";
  EXPECT_TRUE(fs::is_symlink(icons / "link"));
}

}  // namespace
