// `spinward --check-data` on the shipped data and on broken copies of it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Outcome = CommandResult;

// Runs the checker over `assets` and gives back its exit code and its text. The 2>&1 folds
// standard error into standard output, so a report is found whichever stream it was printed on.
// The single quotes let the path hold spaces; it must hold no single quote itself.
Outcome CheckData(const fs::path& assets) {
  return RunCommand(std::string(SPINWARD_BINARY) + " --check-data --assets '" + assets.string() + "' 2>&1");
}

// Reads the shipped folder in place, with no copy, as nothing here is changed. The text is looked
// for besides the 0, so a run that ends well without giving its verdict still fails.
TEST(DataCheck, TheShippedDataIsSound) {
  Outcome outcome = CheckData(SPINWARD_ASSETS_DIR);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("is sound"), std::string::npos) << outcome.output;
}

TEST(DataCheck, ABrokenFileIsNamedWithItsField) {
  // One broken file: `file` is a path relative to the assets folder, and `contents` replaces that
  // file as a whole.
  struct Case {
    const char* file;
    std::string contents;
    const char* expected;  // a fragment of the report
  };
  const Case cases[] = {
      {"levels.json", R"({"levels": [{"score": "many", "obstacles": []}]})", "levels.json"},
      {"levels.json", "{ not json", "levels.json"},
      {"Skins/Pipes/pipe_1.json", R"({"price": "free", "icon": "pipe_1", "pipePrefabs": ["prop_cube"]})",
       "price"},
      {"Ads/ads.json", R"({"enabled": true})", "Ads/ads.json: field 'enableTestMode': missing"},
      // Numbers no field can hold: reported, never an abort.
      {"levels.json", R"({"levels": [{"score": 1e400, "obstacles": []}]})",
       "levels.json: field 'levels[0].score': the number 1e400 is too large"},
      {"Track/props.json", R"({"configs": [{"name": "pipe_1", "mesh": "cube", "meshScale": 1e309,
         "lineSpace": 1, "propParams": []}]})",
       "Track/props.json: field 'configs[0].meshScale': the number 1e309 is too large"},
      {"Skins/Pipes/pipe_1.json", R"({"price": 1e400, "pipePrefabs": ["prop_cube"]})",
       "Skins/Pipes/pipe_1.json: field 'price': the number 1e400 is too large"},
      // Counts beyond their range.
      {"levels.json", R"({"levels": [{"score": 2000000000, "obstacles": []}]})",
       "levels.json: field 'levels[0].score': must be from 0 to 100000, got 2000000000"},
      // A misspelt field in any file.
      {"Themes/themes.json", R"({"themes": [], "theme": []})",
       "Themes/themes.json: field 'theme': is not a field"},
      {"Skins/Rings/ring_2.json", R"({"prce": 10, "pipePrefabs": ["cutter_gear"]})",
       "Skins/Rings/ring_2.json: field 'prce': is not a field"},
      // References to the wrong kind of thing.
      {"Skins/Pipes/pipe_2.json", R"({"pipePrefabs": ["cutter_saw"]})",
       "Skins/Pipes/pipe_2.json: field 'pipePrefabs[0]': 'cutter_saw' is not a prop"},
      {"Skins/Rings/ring_2.json", R"({"pipePrefabs": ["prop_gem"]})",
       "Skins/Rings/ring_2.json: field 'pipePrefabs[0]': 'prop_gem' is not a cutter"},
      {"Skins/Pipes/pipe_2.json", R"({"pipePrefabs": []})", "Skins/Pipes/pipe_2.json: field 'pipePrefabs'"},
      {"Skins/Pipes/pipe_2.json", R"({"icon": "../../etc/x", "pipePrefabs": ["prop_gem"]})",
       "Skins/Pipes/pipe_2.json: field 'icon'"},
      {"Rewards/coins_01.json", R"({"rtype": "COIN", "amount": 0})", "Rewards/coins_01.json: field 'amount'"},
      // A string table that lacks a key, or breaks a placeholder.
      {"Text/zh-Hans.json", R"({"menu.level": "第 {n} 关"})",
       "Text/zh-Hans.json: key \"menu.tap_to_start\" is missing (English: \"TAP TO START\")"},
      {"Text/zh-Hans.json", R"({"menu.level": "第 {level} 关"})",
       "Text/zh-Hans.json: key \"menu.level\": unknown placeholder {level}"},
      {"Text/en.json", "{ not json", "Text/en.json"},
      {"Text/zh-Hans.json", "{\"box.open\": \"打开 \\ue000\"}",
       "Text/zh-Hans.json: key \"box.open\": no font has U+E000"},
  };
  for (const Case& c : cases) {
    // The contents are in the trace because several rows break the same file, levels.json alone
    // four times.
    SCOPED_TRACE(c.file + std::string(": ") + c.contents);
    TempDir dir;
    // A fresh copy for each row keeps one row's damage out of the next one's report. Without the
    // recursive option the subfolders, such as Skins/Pipes, would not be copied.
    fs::copy(SPINWARD_ASSETS_DIR, dir.Path(), fs::copy_options::recursive);
    // Written after the copy: fs::copy with these options fails on a file that already exists.
    dir.Write(c.file, c.contents);
    Outcome outcome = CheckData(dir.Path());
    // The 1 means problems in the data; a command line that is refused ends with 2.
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("problem(s) in the data"), std::string::npos) << outcome.output;
  }
}

// Four breaks in one copy: a score, two prices and an emptied folder. The exact count of 4 also
// fails when one break is reported twice or brings a follow-on problem with it.
TEST(DataCheck, EveryProblemIsReportedInOneRun) {
  TempDir dir;
  fs::copy(SPINWARD_ASSETS_DIR, dir.Path(), fs::copy_options::recursive);
  dir.Write("levels.json", R"({"levels": [{"score": 1e400, "obstacles": []}]})");
  dir.Write("Skins/Pipes/pipe_3.json", R"({"price": -1, "pipePrefabs": ["prop_gem"]})");
  dir.Write("Skins/Pipes/pipe_4.json", R"({"price": 1e999, "pipePrefabs": ["prop_gem"]})");
  // Only the entries go and the folder itself stays, so the check meets an empty folder and not a
  // missing one.
  for (const auto& entry : fs::directory_iterator(dir / "Skins/Rings")) fs::remove(entry.path());
  Outcome outcome = CheckData(dir.Path());
  EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
  // `expected` is printed with each failure, since the five fragments are looked for in the same
  // output.
  for (const char* expected :
       {"levels.json: field 'levels[0].score'", "Skins/Pipes/pipe_3.json: field 'price'",
        "Skins/Pipes/pipe_4.json: field 'price'", "Skins/Rings: the folder holds no skin",
        "spinward: 4 problem(s)"}) {
    EXPECT_NE(outcome.output.find(expected), std::string::npos) << expected << "\n" << outcome.output;
  }
}

// Shows the other side of the check: the same unusable score that makes --check-data end with 1 is
// only reported by a normal run, which plays its 30 frames and ends with 0.
TEST(DataCheck, TheGameStillStartsOnDataItCannotUseAndSaysWhy) {
  TempDir dir;
  // The assets get a subfolder of their own beside the data directory, so what the game writes
  // does not land among the files it reads.
  fs::copy(SPINWARD_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
  dir.Write("assets/levels.json", R"({"levels": [{"score": 1e400, "obstacles": []}]})");
  dir.Write("assets/Track/props.json", R"({"configs": [{"name": "pipe_1", "num": 1e999}]})");
  Outcome outcome =
      RunCommand(std::string(SPINWARD_BINARY) + " --headless --frames 30 --assets '" +
                 (dir / "assets").string() + "' --data-dir '" + (dir / "data").string() + "' 2>&1");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("levels.json: field 'levels[0].score': the number 1e400"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("Track/props.json: field 'configs[0].num': the number 1e999"),
            std::string::npos)
      << outcome.output;
}

TEST(DataCheck, AMissingAssetsDirectoryIsNamed) {
  Outcome outcome = CheckData("/nonexistent/spinward-assets");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find("/nonexistent/spinward-assets is not a directory"), std::string::npos)
      << outcome.output;
}

}  // namespace
