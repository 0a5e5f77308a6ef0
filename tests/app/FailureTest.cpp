/*
 * Checks how a failure reaches the player, both by calling ReportFailure in this process and by
 * running the game itself. The tests in this process put a recorder in place of the message box,
 * report a failure, and then read the recorded titles and texts. The tests that run the game point
 * its state folder into a temporary directory and look at the log file left there. The box shower,
 * the failure log, the assets root and LC_ALL belong to the whole process, so a test that changes
 * one sets it back for those after it.
 */
#include "app/Failure.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/system/LogFile.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Records message boxes for as long as it lives; the title and the text of one box share an index.
// The shower keeps a pointer to this object, so it must not be copied or moved. Two must not live
// at once, as the first to go would take the shower from the other.
struct Shown {
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  Shown() {
    spinward::SetMessageBoxShower([this](const std::string& title, const std::string& text) {
      titles.push_back(title);
      texts.push_back(text);
    });
  }
  // Takes the shower away before the vectors it writes to are gone.
  ~Shown() { spinward::SetMessageBoxShower({}); }
};

}  // namespace

TEST(Failure, AWindowedGameShowsABoxWithTheLogsPlaceAndToolsDoNot) {
  TempDir dir;
  std::string error;
  auto file = engine::LogFile::Open(dir.Path(), error);
  ASSERT_TRUE(file) << error;
  // Only a raw pointer is handed over and `file` stays the owner, so the pointer is taken back
  // below before `file` goes.
  spinward::SetFailureLog(file.get());
  for (spinward::DriverKind driver :
       {spinward::DriverKind::Window, spinward::DriverKind::Headless, spinward::DriverKind::Offscreen}) {
    // A new recorder for each driver, so the count of boxes starts from zero each time.
    Shown shown;
    spinward::Options options;
    options.driver = driver;
    spinward::ReportFailure(options, spinward::FailureKind::Window, "no display could be opened");
    if (driver == spinward::DriverKind::Window) {
      ASSERT_EQ(shown.texts.size(), 1u);
      EXPECT_NE(shown.texts[0].find("no display could be opened"), std::string::npos);
      EXPECT_NE(shown.texts[0].find(file->Path().string()), std::string::npos) << shown.texts[0];
    } else {
      EXPECT_TRUE(shown.texts.empty());
    }
  }
  spinward::SetFailureLog(nullptr);
  // Read while the log is still open, so this also needs the line to have reached the file by now.
  EXPECT_NE(ReadFile(file->Path()).find("error: no display could be opened"), std::string::npos);
}

// The box speaks the system's language, from the string tables; without readable tables (the data
// files may be what is missing) it speaks the English it carries, which is the English table's.
TEST(Failure, TheBoxLeadsInTheSystemsLanguage) {
  // `tables` chooses whether the assets root leads to the string tables. `title` must match whole,
  // `lead` only as a fragment of the text.
  struct Case {
    const char* locale;
    bool tables;
    spinward::FailureKind kind;
    const char* title;
    const char* lead;
  };
  // zh_CN gets Chinese only while the tables can be read. zh_TW gets English even with them, so
  // the language part "zh" alone does not choose the simplified table. In the second row "OpenGL
  // 3.3" does not tell the language; the title does.
  const Case cases[] = {
      {"zh_CN.UTF-8", true, spinward::FailureKind::AlreadyRunning, "Spinward 无法继续",
       "Spinward 已经在运行。"},
      {"zh_CN.UTF-8", true, spinward::FailureKind::Renderer, "Spinward 无法继续", "OpenGL 3.3"},
      {"zh_CN.UTF-8", false, spinward::FailureKind::DataFiles, "Spinward cannot go on", "missing or damaged"},
      {"C", true, spinward::FailureKind::AlreadyRunning, "Spinward cannot go on", "already running. Close"},
      {"zh_TW.UTF-8", true, spinward::FailureKind::Window, "Spinward cannot go on", "window could not open"},
  };
  const std::filesystem::path root = engine::Assets::Root();
  const char* was = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer getenv gave; from here on `was` only tells
  // whether the variable was set.
  const std::string saved = was ? was : "";
  spinward::Options options;
  options.driver = spinward::DriverKind::Window;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.tables ? " with tables" : " without tables"));
    ::setenv("LC_ALL", c.locale, 1);
    engine::Assets::SetRoot(c.tables ? std::filesystem::path(SPINWARD_ASSETS_DIR) : std::filesystem::path());
    Shown shown;
    spinward::ReportFailure(options, c.kind, "the detail");
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.titles[0], c.title);
    EXPECT_NE(shown.texts[0].find(c.lead), std::string::npos) << shown.texts[0];
    EXPECT_NE(shown.texts[0].find("the detail"), std::string::npos) << shown.texts[0];
  }
  // The English the box carries is the English table's, kind by kind.
  ::setenv("LC_ALL", "C", 1);
  // Walks the kinds by number from 0 to Renderer, so a kind numbered above Renderer is not
  // compared.
  for (int kind = 0; kind <= static_cast<int>(spinward::FailureKind::Renderer); ++kind) {
    // Slot 0 holds the box shown without tables, slot 1 the one with them.
    std::string texts[2];
    for (int tables = 0; tables < 2; ++tables) {
      engine::Assets::SetRoot(tables ? std::filesystem::path(SPINWARD_ASSETS_DIR) : std::filesystem::path());
      Shown shown;
      spinward::ReportFailure(options, static_cast<spinward::FailureKind>(kind), "the detail");
      // at() throws when no box was shown, so two missing boxes cannot pass as equal texts.
      texts[tables] = shown.titles.at(0) + "|" + shown.texts.at(0);
    }
    EXPECT_EQ(texts[0], texts[1]) << "kind " << kind;
  }
  // An unset LC_ALL is unset again and not left empty, so the environment ends as it began.
  if (was)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
  engine::Assets::SetRoot(root);
}

// A player who starts the game from a launcher reads no standard error: a window that cannot open
// still leaves its reason in the log file of the state folder.
TEST(Failure, AWindowThatCannotOpenIsInTheLogFile) {
  TempDir dir;
  const fs::path state = dir.Path() / "state";
  // SDL's dummy video driver stands in for a machine without a usable display. --frames 5 keeps
  // the run short should a window open after all.
  const CommandResult run =
      RunCommand("SDL_VIDEODRIVER=dummy XDG_STATE_HOME='" + state.string() + "' " + SPINWARD_BINARY +
                 " --window --frames 5 --data-dir '" + (dir.Path() / "data").string() + "' 2>&1");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const fs::path log = state / "spinward" / "log";
  ASSERT_TRUE(fs::exists(log)) << run.output;
  struct stat info {};
  ::stat(log.c_str(), &info);
  // Only the owner may read or write the log.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("error: "), std::string::npos) << text;
  EXPECT_NE(run.output.find("spinward: "), std::string::npos) << run.output;
}

// Runs the same command twice, the second time with --log-dir added, so that option alone accounts
// for the log file.
TEST(Failure, HeadlessRunsWriteNoLogFileUnlessAsked) {
  TempDir dir;
  const fs::path state = dir.Path() / "state";
  const std::string data = (dir.Path() / "data").string();
  const std::string base = "XDG_STATE_HOME='" + state.string() + "' " + SPINWARD_BINARY +
                           " --headless --frames 5 --data-dir '" + data + "'";
  // Must succeed before the next check means anything: a game that never started would leave no
  // state folder either.
  ASSERT_EQ(RunCommand(base + " 2>/dev/null").exitCode, 0);
  EXPECT_FALSE(fs::exists(state));
  const fs::path named = dir.Path() / "named";
  ASSERT_EQ(RunCommand(base + " --log-dir '" + named.string() + "' 2>/dev/null").exitCode, 0);
  EXPECT_TRUE(fs::exists(named / "log"));
}
