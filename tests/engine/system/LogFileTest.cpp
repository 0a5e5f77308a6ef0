/*
 * Exercises the log file on real directories: what Open accepts, which permissions it leaves, how
 * old logs are moved aside and how much one run may write. Messages arrive either through the
 * global Log functions, which reach a file while it is open, or by calling Record directly. Each
 * test works in a temporary directory of its own and reads the files back from disk.
 */
#include "engine/system/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Returns the permission bits alone. If stat fails, the zeroed struct makes the result 0, which
// does not match the mode expected below.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

}  // namespace

TEST(LogFile, TakesEveryMessageWithItsLevelAndIsThePlayersAlone) {
  TempDir dir;
  // With no umask, the private mode checked at the end has to come from Open itself. The older
  // file is set to 0644 first, so Open must also narrow a file that already exists.
  const mode_t saved = ::umask(0);
  {
    std::ofstream older(dir.Path() / "log");  // left wide by an older build
  }
  ::chmod((dir.Path() / "log").c_str(), 0644);
  std::string error;
  {
    engine::LogCapture quiet;
    // Opening is enough for Log messages to reach the file. It closes at the end of the block, and
    // the message logged after that must not appear in it.
    auto file = engine::LogFile::Open(dir.Path(), error);
    ::umask(saved);
    ASSERT_TRUE(file) << error;
    engine::Log::Info("the game starts");
    engine::Log::Debug("a detail");
    engine::Log::Error("the renderer could not start");
  }
  engine::Log::Info("after the file went");
  const std::string text = ReadFile(dir.Path() / "log");
  EXPECT_NE(text.find("info: the game starts\n"), std::string::npos) << text;
  EXPECT_NE(text.find("debug: a detail\n"), std::string::npos) << text;
  EXPECT_NE(text.find("error: the renderer could not start\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after the file went"), std::string::npos) << text;
  // Each line says when, in local time.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [a-z]+: )"))) << line;
  }
  EXPECT_EQ(ModeOf(dir.Path() / "log"), 0600u);
}

TEST(LogFile, MovesALargeFileAsideAndKeepsTwoOld) {
  TempDir dir;
  const fs::path log = dir.Path() / "log";
  // Both streams are temporaries that close at the end of their statements, so the contents are on
  // disk before Open looks at them.
  std::ofstream(log.string() + ".1") << "second oldest\n";
  std::ofstream(log) << std::string(engine::LogFile::kRotateBytes + 1, 'x');
  std::string error;
  auto file = engine::LogFile::Open(dir.Path(), error);
  ASSERT_TRUE(file) << error;
  file->Record(engine::LogLevel::Info, "a new run");
  // The old .1 has to move to .2 before the large log takes its name, or "second oldest" would be
  // overwritten.
  EXPECT_EQ(fs::file_size(log.string() + ".1"), engine::LogFile::kRotateBytes + 1);
  EXPECT_EQ(ReadFile(log.string() + ".2"), "second oldest\n");
  EXPECT_NE(ReadFile(log).find("a new run"), std::string::npos);
  // The new run starts an empty file and does not append to the large one.
  EXPECT_LT(fs::file_size(log), 100u);
}

TEST(LogFile, OneRunWritesAtMostItsLimit) {
  TempDir dir;
  std::string error;
  auto file = engine::LogFile::Open(dir.Path(), error);
  ASSERT_TRUE(file) << error;
  const std::string line(1000, 'y');
  // Offers about three times the limit, so the cut must come partway through the run.
  for (std::size_t i = 0; i < 3 * engine::LogFile::kRunLimitBytes / line.size(); ++i) {
    file->Record(engine::LogLevel::Info, line);
  }
  // The extra 100 bytes leave room for the closing note that says the rest is left out.
  EXPECT_LE(fs::file_size(file->Path()), engine::LogFile::kRunLimitBytes + 100);
  EXPECT_NE(ReadFile(file->Path()).find("the rest of this run's log is left out"), std::string::npos);
}

TEST(LogFile, RefusesAPlaceThatIsNoRegularFile) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*make)(const fs::path& log, const fs::path& outside);
  };
  // Writing through the link would change a file outside the log folder, and opening a fifo for
  // writing normally blocks until something reads from it.
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const fs::path& log, const fs::path& outside) { fs::create_symlink(outside, log); }},
      {"a fifo", [](const fs::path& log, const fs::path&) { ::mkfifo(log.c_str(), 0600); }},
      {"a directory", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path outside = dir.Path() / "elsewhere";
    std::ofstream(outside) << "not the game's\n";
    fs::create_directory(dir.Path() / "logs");
    c.make(dir.Path() / "logs" / "log", outside);
    std::string error;
    EXPECT_FALSE(engine::LogFile::Open(dir.Path() / "logs", error));
    EXPECT_NE(error.find("log"), std::string::npos) << error;
    // Matters most for the link: its target must be neither emptied nor appended to, even though
    // Open fails.
    EXPECT_EQ(ReadFile(outside), "not the game's\n");
  }
}
