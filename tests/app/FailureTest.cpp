#include "app/Failure.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/system/LogFile.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Shown {
  std::vector<std::string> texts;
  Shown() {
    spinward::SetMessageBoxShower(
        [this](const std::string&, const std::string& text) { texts.push_back(text); });
  }
  ~Shown() { spinward::SetMessageBoxShower({}); }
};

}  // namespace

TEST(Failure, AWindowedGameShowsABoxWithTheLogsPlaceAndToolsDoNot) {
  TempDir dir;
  std::string error;
  auto file = engine::LogFile::Open(dir.Path(), error);
  ASSERT_TRUE(file) << error;
  spinward::SetFailureLog(file.get());
  for (spinward::DriverKind driver :
       {spinward::DriverKind::Window, spinward::DriverKind::Headless, spinward::DriverKind::Offscreen}) {
    Shown shown;
    spinward::Options options;
    options.driver = driver;
    spinward::ReportFailure(options, "no display could be opened");
    if (driver == spinward::DriverKind::Window) {
      ASSERT_EQ(shown.texts.size(), 1u);
      EXPECT_NE(shown.texts[0].find("no display could be opened"), std::string::npos);
      EXPECT_NE(shown.texts[0].find(file->Path().string()), std::string::npos) << shown.texts[0];
    } else {
      EXPECT_TRUE(shown.texts.empty());
    }
  }
  spinward::SetFailureLog(nullptr);
  EXPECT_NE(ReadFile(file->Path()).find("error: no display could be opened"), std::string::npos);
}

// A player who starts the game from a launcher reads no standard error: a window that cannot open
// still leaves its reason in the log file of the state folder.
TEST(Failure, AWindowThatCannotOpenIsInTheLogFile) {
  TempDir dir;
  const fs::path state = dir.Path() / "state";
  const CommandResult run =
      RunCommand("SDL_VIDEODRIVER=dummy XDG_STATE_HOME='" + state.string() + "' " + SPINWARD_BINARY +
                 " --window --frames 5 --data-dir '" + (dir.Path() / "data").string() + "' 2>&1");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const fs::path log = state / "spinward" / "log";
  ASSERT_TRUE(fs::exists(log)) << run.output;
  struct stat info {};
  ::stat(log.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("error: "), std::string::npos) << text;
  EXPECT_NE(run.output.find("spinward: "), std::string::npos) << run.output;
}

TEST(Failure, HeadlessRunsWriteNoLogFileUnlessAsked) {
  TempDir dir;
  const fs::path state = dir.Path() / "state";
  const std::string data = (dir.Path() / "data").string();
  const std::string base = "XDG_STATE_HOME='" + state.string() + "' " + SPINWARD_BINARY +
                           " --headless --frames 5 --data-dir '" + data + "'";
  ASSERT_EQ(RunCommand(base + " 2>/dev/null").exitCode, 0);
  EXPECT_FALSE(fs::exists(state));
  const fs::path named = dir.Path() / "named";
  ASSERT_EQ(RunCommand(base + " --log-dir '" + named.string() + "' 2>/dev/null").exitCode, 0);
  EXPECT_TRUE(fs::exists(named / "log"));
}
