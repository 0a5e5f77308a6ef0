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

// The desktop's own folders under `home`, as a player's session has them.
CommandResult RunOnDesktopFolders(const fs::path& home) {
  const std::string h = home.string();
  return RunCommand("umask 022 && SDL_AUDIODRIVER=dummy HOME='" + h + "' XDG_DATA_HOME='" + h +
                    "/data' XDG_CONFIG_HOME='" + h + "/config' XDG_CACHE_HOME='" + h +
                    "/cache' XDG_STATE_HOME='" + h + "/state' SPINWARD_LOG_DIR='" + h +
                    "/state/spinward' " SPINWARD_BINARY " --headless --frames 120 2>&1");
}

// The folders and files of an older layout, as builds before the game made its files private left
// them: folders 0755, files 0644, the window's place and the skin pictures still in the data
// folder. The next start moves them where they now belong and brings all the game owns, in its
// data, config, cache and log folders, to 0700 and 0600; it leaves alone what is not the game's (a
// file of the player's beside the saves, what a link among the pictures points to).
TEST(FileModes, AnUpgradeMakesWhatAnOlderBuildLeftOpenThePlayersAlone) {
  TempDir home;
  const fs::path data = home / "data/spinward";
  const fs::path logs = home / "state/spinward";
  ASSERT_EQ(RunOnDesktopFolders(home.Path()).exitCode, 0);  // a real settings file, lock, events, log
  fs::remove_all(home / "config");  // what follows is the layout from before those folders
  fs::remove_all(home / "cache");
  const fs::path outside = home.Write("elsewhere.txt", "not the game's");
  const std::string old[] = {
      "data/spinward/settings.db",
      "data/spinward/settings.db.corrupt-20240101-120000",
      "data/spinward/spinward.lock",
      "data/spinward/events.jsonl",
      "data/spinward/window.json",
      "data/spinward/cache/icons/ring_1.icon",
      "data/spinward/cache/icons/pipe_2.icon.tmp",
      "state/spinward/log",
      "state/spinward/log.1",
  };
  for (const std::string& name : old) {
    if (!fs::exists(home / name))
      home.Write(name, name.ends_with("window.json") ? R"({"width": 540, "height": 960})" : "x");
    fs::permissions(home / name, fs::perms(0644));
  }
  fs::create_symlink(outside, data / "cache/icons/link");
  fs::permissions(outside, fs::perms(0644));
  home.Write("data/spinward/notes.txt", "the player's own");
  fs::permissions(data / "notes.txt", fs::perms(0644));
  for (const fs::path& dir : {data, data / "cache", data / "cache/icons", logs})
    fs::permissions(dir, fs::perms(0755));
  ASSERT_EQ(OpenBits(data / "events.jsonl"), "0644");

  CommandResult result = RunOnDesktopFolders(home.Path());
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(fs::exists(home / "config/spinward/window.json")) << "moved where it now belongs";
  EXPECT_TRUE(fs::exists(home / "cache/spinward/icons/ring_1.icon"));
  int files = 0;
  for (const fs::path& dir : {data, home / "config/spinward", home / "cache/spinward", logs}) {
    EXPECT_EQ(OpenBits(dir), "") << dir;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().filename() == "notes.txt" || entry.is_symlink()) continue;
      EXPECT_EQ(OpenBits(entry.path()), "") << entry.path();
      ++files;
    }
  }
  EXPECT_GE(files, 9);
  EXPECT_EQ(OpenBits(data / "notes.txt"), "0644") << "not the game's to change";
  EXPECT_EQ(OpenBits(outside), "0644") << "a link is not followed";
}

}  // namespace
