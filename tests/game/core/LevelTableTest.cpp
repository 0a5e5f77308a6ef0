// The level table file: the shipped one keeps every rule; a broken one is reported by file and field.

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/core/LevelTable.h"

namespace {

// Checks that level tables decode correctly, that faults are reported by field, and that the
// shipped table grows harder in small steps. Decode feeds literal JSON to the decoder without
// touching a file, so its text must be well-formed, or the parse throws before the decoder runs.
// Results come in two grades: an error leaves no levels, while rule problems are listed beside
// levels that can still be played. The tests that read files set the asset root first, because it
// is shared by the process.
spinward::LevelTableLoad Decode(const char* text) {
  return spinward::DecodeLevelTable(nlohmann::json::parse(text), "levels.json");
}

TEST(LevelTableFile, TheShippedTableHoldsThirtySoundLevels) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  spinward::LevelTableLoad load = spinward::ReadLevelTable();
  ASSERT_EQ(load.error, "");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(load.ruleProblems.empty()) << load.ruleProblems.front();
  // An ASSERT, since the lines below index up to 29 and must not run on a shorter table.
  ASSERT_EQ(load.levels.size(), 30u);
  EXPECT_GT(load.levels[0].score, 0);
  EXPECT_GT(load.levels[29].score, load.levels[0].score) << "the cycle ends harder than it starts";
}

TEST(LevelTableFile, AValidTableDecodesEveryField) {
  spinward::LevelTableLoad load = Decode(
      R"({"levels": [{"score": 12, "obstacles": [{"otype": "empty", "weight": 30}, {"otype": "solid", "weight": 5}],
          "secondWeight": 7}, {"score": 0, "obstacles": []}]})");
  // A broken rule is not an error: this two-level table is too short for the cycle, yet the error
  // stays empty and both levels are there to inspect.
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
            std::vector<std::string>{"levels.json: field 'levels': holds 2 entries; every level "
                                     "of the 30-level cycle needs its own"});
}

TEST(LevelTableFile, ABrokenFileNamesTheFieldAndYieldsNoTable) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Paths count from zero and lead to the innermost field, as in levels[1].obstacles[0].otype for
  // the first obstacle of the second level. Unknown names are refused as well, so the misspelt
  // "secondWieght" is reported instead of leaving the optional weight at 0 unnoticed.
  const Case cases[] = {
      {R"({})", "levels.json: field 'levels': missing"},
      {R"({"levels": [], "level": 3})", "levels.json: field 'level': is not a field of this record"},
      {R"({"levels": [{"obstacles": []}]})", "levels.json: field 'levels[0].score': missing"},
      {R"({"levels": [{"score": "ten", "obstacles": []}]})",
       "levels.json: field 'levels[0].score': expected an integer, got a string"},
      {R"({"levels": [{"score": 1}]})", "levels.json: field 'levels[0].obstacles': missing"},
      {R"({"levels": [{"score": 1, "obstacles": [], "secondWieght": 2}]})",
       "levels.json: field 'levels[0].secondWieght': is not a field of this record"},
      {R"({"levels": [{"score": 1, "obstacles": []}, {"score": 1, "obstacles": [{"otype": "spiky", "weight": 1}]}]})",
       R"(levels.json: field 'levels[1].obstacles[0].otype': expected "solid" or "empty", got "spiky")"},
      {R"({"levels": [{"score": 1, "obstacles": [{"otype": 0, "weight": 1}]}]})",
       R"(levels.json: field 'levels[0].obstacles[0].otype': expected "solid" or "empty", got 0)"},
      {R"({"levels": [{"score": 1, "obstacles": [{"otype": "solid"}]}]})",
       "levels.json: field 'levels[0].obstacles[0].weight': missing"},
  };
  for (const Case& c : cases) {
    spinward::LevelTableLoad load = Decode(c.text);
    EXPECT_EQ(load.error, c.error) << c.text;
    // Holds even when earlier entries were fine: in the "spiky" case levels[0] is sound, and still
    // nothing is returned.
    EXPECT_TRUE(load.levels.empty()) << c.text;
  }
}

TEST(LevelTableFile, LoadingLogsWhatIsWrongAndFallsBackToNoTable) {
  engine::LogCapture log;
  engine::Assets::SetRoot(std::filesystem::temp_directory_path() / "spinward-no-such-assets");
  // Unlike ReadLevelTable, which hands its error to the caller, this call logs the failure and
  // returns an empty table.
  EXPECT_TRUE(spinward::LoadLevelTable().empty());
  EXPECT_TRUE(log.Contains("levels", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("the level table 'levels' was not loaded; levels play without obstacles",
                           engine::LogLevel::Error));
  // The root must not stay on the missing directory, or later tests would find no assets.
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
}

}  // namespace

// The shipped table teaches one idea at a time: the first level only holding and letting go before a
// wider pipe, then solid obstacles alone, then inverse ones alone, then both; after that every level
// asks a little more than the one before, never a leap.
TEST(LevelTableFile, TheShippedTableIsALearningCurve) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  spinward::LevelTableLoad load = spinward::ReadLevelTable();
  ASSERT_EQ(load.levels.size(), 30u);
  // Sums of weights for one level, by kind. Whatever is not solid is added to inverse.
  struct Share {
    int solid = 0;
    int inverse = 0;
  };
  std::vector<Share> shares;
  for (const spinward::LevelConfig& level : load.levels) {
    Share share;
    for (const spinward::Obstacle& entry : level.obstacles) {
      (entry.otype == spinward::ObstacleType::solid ? share.solid : share.inverse) += entry.weight;
    }
    shares.push_back(share);
  }
  // Returns a level number counted from 1, so the first entry gives 1; 0 means that no level
  // matches.
  auto firstLevelWith = [&](auto has) {
    for (std::size_t i = 0; i < shares.size(); ++i) {
      if (has(shares[i])) return static_cast<int>(i) + 1;
    }
    return 0;
  };
  const int firstSolid = firstLevelWith([](Share s) { return s.solid > 0; });
  const int firstInverse = firstLevelWith([](Share s) { return s.inverse > 0; });
  const int firstMix = firstLevelWith([](Share s) { return s.solid > 0 && s.inverse > 0; });
  EXPECT_EQ(shares[0].solid + shares[0].inverse, 0) << "level 1 has no obstacles";
  EXPECT_EQ(firstSolid, 2) << "solid obstacles come first, on their own";
  // With solid obstacles first at level 2, inverse ones may enter at level 4 at the earliest, so
  // levels 2 and 3 have none.
  EXPECT_GT(firstInverse, firstSolid + 1) << "at least two levels of solid obstacles alone";
  // The level number is one more than its index, hence the subtraction.
  EXPECT_EQ(shares[static_cast<std::size_t>(firstInverse - 1)].solid, 0) << "inverse obstacles enter alone";
  EXPECT_GT(firstMix, firstInverse + 1) << "at least two levels of inverse obstacles alone";
  EXPECT_LE(firstMix, 8) << "the mixes start within the first ten levels";

  // Used as an index, firstMix already points one level past the first mix. If that were level 6,
  // the loop would start at index 6, level 7, and compare it with level 6.
  for (std::size_t i = static_cast<std::size_t>(firstMix); i < shares.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const spinward::LevelConfig& level = load.levels[i];
    const spinward::LevelConfig& before = load.levels[i - 1];
    EXPECT_GE(level.score, before.score);
    // The division drops the remainder: after a score of 52 the limit is 52 + 10 + 4 = 66. The
    // fixed 4 leaves room to grow where a fifth of the score is next to nothing.
    EXPECT_LE(level.score, before.score + before.score / 5 + 4) << "the finish moves away gently";
    // Goes over pointers to members, so both kinds are held to the same limits separately; a drop
    // in one cannot be made up by a rise in the other.
    for (auto share : {&Share::solid, &Share::inverse}) {
      EXPECT_GE(shares[i].*share, shares[i - 1].*share);
      EXPECT_LE(shares[i].*share, shares[i - 1].*share + 3) << "obstacles grow denser gently";
    }
  }
  const Share last = shares.back();
  EXPECT_LE(last.solid + last.inverse, 70) << "even the last level leaves most segments open";
}
