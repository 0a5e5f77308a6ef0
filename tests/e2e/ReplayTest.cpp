// The executable end to end: a bot run of several attempts recorded with --record replays to the
// same --hash headless and offscreen, a changed input gives another hash, and a broken replay file
// stops the program with the file and line before anything is saved.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
};

Outcome Spinward(const std::string& args, const TempDir& dir, const std::string& wrapper = "") {
  const std::filesystem::path errors = dir / "stderr.txt";
  const std::string command = "SDL_AUDIODRIVER=dummy " + wrapper + std::string(SPINWARD_BINARY) +
                              " --assets " + SPINWARD_ASSETS_DIR + " " + args + " 2>" + errors.string();
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) {
    std::string line = buffer.data();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    run.lines.push_back(line);
  }
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  return run;
}

std::string Hash(const Outcome& run) {
  EXPECT_FALSE(run.lines.empty()) << run.errors;
  if (run.lines.empty()) return {};
  const std::string& last = run.lines.back();
  EXPECT_EQ(last.rfind("{\"hash\":\"", 0), 0u) << "the hash is the last line: " << last;
  return last;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Replay, ARecordedBotRunReplaysToTheSameHashHeadlessAndOffscreen) {
  TempDir dir;
  const std::string recording = (dir / "run.txt").string();
  // Three attempts take a few thousand frames; the bound keeps a bot that is stuck from hanging the test.
  Outcome bot = Spinward("--autoplay 3 --frames 40000 --seed 5 --hash --record " + recording +
                             " --data-dir " + (dir / "bot").string(),
                         dir);
  ASSERT_EQ(bot.exitCode, 0) << bot.errors;
  ASSERT_EQ(bot.lines.size(), 5u) << "three attempts, the summary and the hash";
  EXPECT_NE(bot.lines[3].find("\"summary\":true,\"attempts\":3"), std::string::npos) << bot.lines[3];
  const std::string expected = Hash(bot);

  for (const char* driver : {"--headless", "--offscreen"}) {
    SCOPED_TRACE(driver);
    TempDir data;
    Outcome replay = Spinward(std::string(driver) + " --seed 5 --hash --replay " + recording +
                                  " --data-dir " + data.Path().string(),
                              dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_EQ(Hash(replay), expected);
  }

  // The first press of the run (the taps on the start button carry a position) a few frames late
  // is another game.
  std::string script = Read(recording);
  const std::size_t press = script.find(" press\n");
  ASSERT_NE(press, std::string::npos);
  const std::size_t lineStart = script.rfind('\n', press) + 1;
  const long long frame = std::stoll(script.substr(lineStart, press - lineStart));
  script.replace(lineStart, press - lineStart, std::to_string(frame + 6));
  dir.Write("changed.txt", script);
  TempDir data;
  Outcome changed = Spinward("--headless --seed 5 --hash --replay " + (dir / "changed.txt").string() +
                                 " --data-dir " + data.Path().string(),
                             dir);
  ASSERT_EQ(changed.exitCode, 0) << changed.errors;
  EXPECT_NE(Hash(changed), expected);
}

TEST(Replay, BadFilesStopTheRunBeforeAnythingIsSaved) {
  TempDir dir;
  dir.Write("bad.txt", "10 press\n12 hold\n");
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--replay " + (dir / "bad.txt").string(), (dir / "bad.txt").string() + ":2: unknown event 'hold'"},
      {"--replay " + (dir / "missing.txt").string(), "missing.txt: cannot be read"},
      {"--record " + (dir / "no" / "such" / "dir.txt").string(), "the recording cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::filesystem::path data = dir / "data";
    Outcome run = Spinward("--headless --frames 5 --data-dir " + data.string() + " " + c.args, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing was opened, so nothing could be lost";
  }
}

TEST(Replay, AReplayStopsWhereItsRecordingStopped) {
  TempDir dir;
  dir.Write("short.txt", "3 press\n9 release\n40 end\n");
  std::filesystem::create_directory(dir / "out");
  Outcome run = Spinward("--headless --hash --seed 1 --replay " + (dir / "short.txt").string() +
                             " --record " + (dir / "out" / "again.txt").string(),
                         dir);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(Read(dir / "out" / "again.txt").find("\n40 end\n"), std::string::npos)
      << Read(dir / "out" / "again.txt");
  // The recording was moved into place whole: nothing of its writing is left beside it.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
    files.insert(entry.path().filename());
  EXPECT_EQ(files, std::set<std::string>{"again.txt"});
}

}  // namespace

namespace {

// A recording cut short (the program killed before its end line) plays to its last line and
// stops there, so a headless replay never runs on for ever. Bounded by `timeout`: a replay that
// never stops fails instead of holding the suite.
TEST(Replay, AFileWithoutAnEndLineStopsWhereItsInputEnds) {
  TempDir dir;
  const std::filesystem::path cut = dir.Write("cut.txt", "10 press\n40 release\n300 press\n");
  const std::filesystem::path empty = dir.Write("empty.txt", "# nothing recorded\n");
  for (const std::filesystem::path& file : {cut, empty}) {
    SCOPED_TRACE(file.filename().string());
    // timeout(1) ends a run that never stops with 124.
    Outcome run = Spinward("--headless --replay " + file.string() + " --hash", dir, "timeout 120 ");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    Hash(run);
  }
}

}  // namespace
