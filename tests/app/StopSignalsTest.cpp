// Every way the game runs stops cleanly on SIGHUP, SIGINT and SIGTERM: the progress saved and the
// settings file closed (its -wal goes with the last connection), the closing lines printed, and
// the exit code 128 + the signal, as a shell reports a process the signal ended.

#include <fstream>
#include <memory>

#include "tests/app/GameProcess.h"

namespace {

using namespace gameprocess;

const Driver kDrivers[] = {
    {"headless", {"--headless", "--hash"}, "{\"hash\":\""},
    {"headless --frames", {"--headless", "--frames", "100000000", "--hash"}, "{\"hash\":\""},
    {"the bot", {"--autoplay", "100000"}, "{\"summary\":true"},
    {"a replay", {"--headless", "--replay", "@replay", "--hash"}, "{\"hash\":\""},
    {"offscreen --frames", {"--offscreen", "--frames", "100000000", "--hash"}, "{\"hash\":\""},
    {"a window", {"--window", "--hash"}, "{\"hash\":\"", true},
};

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
        run.Abandon();
        continue;
      }
      std::string output;
      const int status = run.Stop(game, signal, output);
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
  struct Case {
    const char* refusal;
    bool heldByAnother;       // another copy holds the data directory (refused before anything starts)
    const char* videoDriver;  // SDL's video driver for the game (offscreen: no window opens, once the
                              // adverts' thread runs)
  };
  const Case cases[] = {
      {"another copy holds the directory", true, nullptr},
      {"no window can open", false, "offscreen"},
  };
  const Driver window{"a window", {"--window"}, "", true};
  for (const Case& c : cases) {
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.refusal) + ", signal " + std::to_string(signal));
      TempDir dir;
      const fs::path data = dir / "data";
      fs::create_directories(data);
      std::unique_ptr<spinward::DataLock> held;
      std::string detail;
      if (c.heldByAnother) {
        ASSERT_EQ(spinward::DataLock::Acquire(data, held, detail), spinward::DataLock::Outcome::Held);
      }
      if (c.videoDriver) ::setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
      Child run = Start(window, data, {}, "\"$0\" \"$@\" & echo $! > pid; wait $!; echo $? > status");
      ::unsetenv("SDL_VIDEODRIVER");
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
        run.Abandon();
        continue;
      }
      std::string output;
      run.Stop(game, signal, output);  // the box's process too holds the output until it goes
      EXPECT_EQ(std::atoi(ReadFile(dir / "status").c_str()), 128 + signal);
    }
  }
}

}  // namespace
