// The level table file: the shipped one keeps every rule; a broken one is reported by file and field.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/LevelTable.h"

namespace {

using spinward::DecodeLevelTable;

TEST(LevelTableFile, TheShippedTableHoldsThirtySoundLevels) {
  const std::filesystem::path file = std::filesystem::path(SPINWARD_ASSETS_DIR) / "levels.json";
  spinward::LevelTableLoad load = spinward::ReadLevelTable(file);
  ASSERT_EQ(load.error, "");
  EXPECT_TRUE(load.ruleProblems.empty()) << load.ruleProblems.front();
  ASSERT_EQ(load.levels.size(), 30u);
  EXPECT_GT(load.levels[0].score, 0);
  EXPECT_GT(load.levels[29].score, load.levels[0].score) << "the cycle ends harder than it starts";
  EXPECT_EQ(load.levels[0].obstacles.front().otype, spinward::ObstacleType::solid);
}

TEST(LevelTableFile, AValidTableDecodesEveryField) {
  spinward::LevelTableLoad load = DecodeLevelTable(
      R"({"levels": [{"score": 12, "obstacles": [{"otype": "empty", "weight": 30}, {"otype": "solid", "weight": 5}],
          "secondWeight": 7}, {"score": 0, "obstacles": []}]})",
      "levels.json");
  ASSERT_EQ(load.error, "");
  ASSERT_EQ(load.levels.size(), 2u);
  EXPECT_EQ(load.levels[0].score, 12);
  EXPECT_EQ(load.levels[0].secondWeight, 7);
  ASSERT_EQ(load.levels[0].obstacles.size(), 2u);
  EXPECT_EQ(load.levels[0].obstacles[0].otype, spinward::ObstacleType::empty);
  EXPECT_EQ(load.levels[0].obstacles[0].weight, 30);
  EXPECT_EQ(load.levels[0].obstacles[1].otype, spinward::ObstacleType::solid);
  EXPECT_EQ(load.levels[1].secondWeight, 0) << "optional";
  // Decoded, but short of the cycle: reported, and still played.
  EXPECT_EQ(load.ruleProblems,
            std::vector<std::string>{
                "levels.json: levels: holds 2 entries; every level of the 30-level cycle needs its own"});
}

TEST(LevelTableFile, ABrokenFileNamesTheFieldAndYieldsNoTable) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"([1, 2])", "levels.json: (top level): expected an object, found a list"},
      {R"({})", "levels.json: levels: is missing"},
      {R"({"levels": {}})", "levels.json: levels: expected a list, found an object"},
      {R"({"levels": [], "level": 3})", "levels.json: level: is not a field of this record"},
      {R"({"levels": [7]})", "levels.json: levels[0]: expected an object, found an integer"},
      {R"({"levels": [{"obstacles": []}]})", "levels.json: levels[0].score: is missing"},
      {R"({"levels": [{"score": "ten", "obstacles": []}]})",
       "levels.json: levels[0].score: expected an integer, found a string"},
      {R"({"levels": [{"score": 1.5, "obstacles": []}]})",
       "levels.json: levels[0].score: expected an integer, found a fraction"},
      {R"({"levels": [{"score": 9999999999, "obstacles": []}]})",
       "levels.json: levels[0].score: 9999999999 does not fit a 32-bit integer"},
      {R"({"levels": [{"score": 1}]})", "levels.json: levels[0].obstacles: is missing"},
      {R"({"levels": [{"score": 1, "obstacles": [], "secondWieght": 2}]})",
       "levels.json: levels[0].secondWieght: is not a field of this record"},
      {R"({"levels": [{"score": 1, "obstacles": []}, {"score": 1, "obstacles": [{"otype": "spiky", "weight": 1}]}]})",
       R"(levels.json: levels[1].obstacles[0].otype: expected "solid" or "empty", found "spiky")"},
      {R"({"levels": [{"score": 1, "obstacles": [{"otype": 0, "weight": 1}]}]})",
       R"(levels.json: levels[0].obstacles[0].otype: expected "solid" or "empty", found 0)"},
      {R"({"levels": [{"score": 1, "obstacles": [{"otype": "solid"}]}]})",
       "levels.json: levels[0].obstacles[0].weight: is missing"},
  };
  for (const Case& c : cases) {
    spinward::LevelTableLoad load = DecodeLevelTable(c.text, "levels.json");
    EXPECT_EQ(load.error, c.error) << c.text;
    EXPECT_TRUE(load.levels.empty()) << c.text;
  }
  spinward::LevelTableLoad truncated = DecodeLevelTable(R"({"levels": [{"score": 1,)", "levels.json");
  EXPECT_EQ(truncated.error.rfind("levels.json: not valid JSON: ", 0), 0u) << truncated.error;
}

TEST(LevelTableFile, LoadingLogsWhatIsWrongAndFallsBackToNoTable) {
  engine::LogCapture log;
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "no-such-dir" / "levels.json";
  EXPECT_TRUE(spinward::LoadLevelTable(missing).empty());
  EXPECT_TRUE(log.Contains(missing.string() + ": cannot be read; playing without a level table",
                           engine::LogLevel::Error));
}

}  // namespace
