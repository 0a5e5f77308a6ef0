// The desktop's folders: progress in the data folder, the window's state in the config folder, the
// rendered icons in the cache folder, each moved there once from where an older version kept them.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A home folder of its own for one test. `home` comes first because the three paths are built from
// it in the order of declaration. They are only names and create nothing, so a test can check that
// a folder never came to be.
struct Desktop {
  TempDir home;
  fs::path data = home / "share";
  fs::path config = home / "config";
  fs::path cache = home / "cache";

  // The env -u drops a SPINWARD_DATA_DIR set by whoever runs the tests, which could otherwise
  // reach the game. `more` goes into the shell command as it is, so callers quote their own paths.
  CommandResult Run(const std::string& more = "") const {
    return RunCommand("env -u SPINWARD_DATA_DIR SDL_AUDIODRIVER=dummy HOME='" + home.Path().string() +
                      "' XDG_DATA_HOME='" + data.string() + "' XDG_CONFIG_HOME='" + config.string() +
                      "' XDG_CACHE_HOME='" + cache.string() + "' XDG_STATE_HOME='" +
                      (home / "state").string() + "' " SPINWARD_BINARY " --headless --frames 30 " + more +
                      " 2>&1");
  }
};

// The permission bits alone, without the file type. When stat fails the zeroed struct gives 0,
// which does not pass for 0700.
unsigned Mode(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

}  // namespace

TEST(Folders, AnOlderLayoutIsMovedOnceAndNothingIsLost) {
  Desktop desktop;
  const fs::path oldWindow =
      desktop.home.Write("share/spinward/window.json", R"({"width": 600, "height": 900})");
  // "pixels" is no real image, so finding the same text in the new place shows the file was moved
  // and not drawn again.
  const fs::path oldIcon = desktop.home.Write("share/spinward/cache/icons/retired_skin.icon", "pixels");
  const CommandResult run = desktop.Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(oldWindow));
  EXPECT_FALSE(fs::exists(oldIcon));
  EXPECT_EQ(ReadFile(desktop.config / "spinward" / "window.json"), R"({"width": 600, "height": 900})");
  EXPECT_EQ(ReadFile(desktop.cache / "spinward" / "icons" / "retired_skin.icon"), "pixels");
  EXPECT_TRUE(fs::exists(desktop.data / "spinward" / "settings.db"));
  for (const fs::path& folder : {desktop.config / "spinward", desktop.cache / "spinward"}) {
    EXPECT_EQ(Mode(folder), 0700u) << folder;
  }
}

// The two files hold different sizes, 600x900 and 540x960, so the contents tell which one is where
// after the run.
TEST(Folders, TheNewerFileWinsAndTheOlderStaysWhereItWas) {
  Desktop desktop;
  const fs::path oldWindow =
      desktop.home.Write("share/spinward/window.json", R"({"width": 600, "height": 900})");
  const fs::path newWindow =
      desktop.home.Write("config/spinward/window.json", R"({"width": 540, "height": 960})");
  ASSERT_EQ(desktop.Run().exitCode, 0);
  EXPECT_EQ(ReadFile(newWindow), R"({"width": 540, "height": 960})");
  EXPECT_EQ(ReadFile(oldWindow), R"({"width": 600, "height": 900})");
}

TEST(Folders, ANamedDataDirectoryKeepsEverythingInsideIt) {
  Desktop desktop;
  const fs::path named = desktop.home / "portable";
  const fs::path window = desktop.home.Write("portable/window.json", R"({"width": 600, "height": 900})");
  ASSERT_EQ(desktop.Run("--data-dir '" + named.string() + "'").exitCode, 0);
  EXPECT_EQ(ReadFile(window), R"({"width": 600, "height": 900})");
  // The XDG variables still point to these folders, yet with a named directory not even empty ones
  // may appear.
  EXPECT_FALSE(fs::exists(desktop.config));
  EXPECT_FALSE(fs::exists(desktop.cache));
}
