// The weighted choice of a segment's obstacle, the level cycle, and the table's rules.

#include <gtest/gtest.h>

#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

using spinward::LevelConfig;
using spinward::Obstacle;
using spinward::ObstacleType;
// Checks how a segment's obstacle is drawn by weight, which table entry a level number plays, and
// which rules a table must keep. A draw between 0 and 100 is compared with the running sum of the
// weights, and the result is the kind as a number: 0 for solid, 1 for empty, -1 for no obstacle.
// The picking function is first tested with fixed draws, then through the game manager with seeded
// random numbers.
constexpr ObstacleType solid = ObstacleType::solid;
constexpr ObstacleType empty = ObstacleType::empty;

LevelConfig Level(std::vector<Obstacle> obstacles, int score = 10) {
  LevelConfig level;
  level.score = score;
  level.obstacles = std::move(obstacles);
  return level;
}

TEST(Obstacle, TheDrawPicksTheFirstEntryWhoseRunningSumIsAboveIt) {
  struct Case {
    const char* name;
    LevelConfig level;
    float r;
    // The kind, not the position in the list: a level with one empty entry gives 1, although that
    // entry has index 0.
    int kind;
  };
  const LevelConfig split = Level({{solid, 60}, {empty, 40}});
  // For weights 60, 50 and 10 the sums are 60, 110 and 120. A draw of 100 is not below 60 but is
  // below 110, so the second solid entry gets it and the last is out of reach.
  const Case cases[] = {
      {"split", split, 0.0f, 0},
      {"split", split, 59.99f, 0},
      {"split: a draw equal to a sum belongs to the next entry", split, 60.0f, 1},
      {"split", split, 99.99f, 1},
      {"split: 100 passes every entry", split, 100.0f, -1},
      {"empty alone", Level({{empty, 30}}), 29.99f, 1},
      {"empty alone", Level({{empty, 30}}), 30.0f, -1},
      {"empty alone", Level({{empty, 30}}), 75.0f, -1},
      {"no entries", Level({}), 0.0f, -1},
      {"no entries", Level({}), 50.0f, -1},
      {"weight 0 is never chosen", Level({{empty, 0}, {solid, 100}}), 0.0f, 0},
      {"weight 0 is never chosen", Level({{empty, 0}, {solid, 100}}), 99.99f, 0},
      {"weight 0 is never chosen", Level({{empty, 0}, {solid, 100}}), 100.0f, -1},
      {"a share starting at 100 gets only the draw 100", Level({{solid, 100}, {empty, 50}}), 100.0f, 1},
      {"a share starting past 100 is never reached", Level({{solid, 60}, {solid, 50}, {empty, 10}}), 100.0f,
       0},
      {"the same kind twice adds up", Level({{empty, 20}, {empty, 20}}), 39.0f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spinward::PickObstacle(c.level, c.r), c.kind) << c.name << " at r=" << c.r;
  }
}

TEST(Obstacle, LevelsCycleEveryThirtyAndABrokenLevelStaysInside) {
  struct Case {
    int level, index;
  };
  // Level 1 is index 0, so the index is level - 1 wrapped into 0 to 29. Level 0 gives -1, which
  // wraps to 29, and level -29 gives -30, which wraps to 0. A bare % in C++ would keep the minus
  // sign.
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{30, 29}, Case{31, 0}, Case{60, 29}, Case{61, 0},
                        Case{0, 29}, Case{-1, 28}, Case{-29, 0}}) {
    EXPECT_EQ(spinward::LevelIndex(c.level), c.index) << "level " << c.level;
  }
}

TEST(Obstacle, GetObstacleIdDrawsOneFloatFirstAndUsesTheCurrentLevel) {
  CoreWorld::Options options;
  options.levels[0] = Level({{solid, 50}, {empty, 50}});
  options.levels[1] = Level({});
  CoreWorld w(options);
  w.Begin();
  // Levels 1 and 31 share the first entry; level 2 has no obstacles, which shows that the draw is
  // made there as well.
  for (int level : {1, 31, 2}) {
    w.gm->SetLevel(level);
    for (std::uint64_t seed : {3u, 4u, 5u, 6u}) {
      engine::Random::Seed(seed);
      const float r = engine::Random::Range(0.0f, 100.0f);
      // The bits that follow one draw serve as a mark of the generator's position. After seeding
      // again, GetObstacleId must leave it at the same place; an extra or skipped draw would shift
      // the sequence for whatever draws next.
      const std::uint32_t after = engine::Random::NextBits();
      engine::Random::Seed(seed);
      EXPECT_EQ(
          w.gm->GetObstacleId(),
          spinward::PickObstacle(w.gm->levels[static_cast<std::size_t>(spinward::LevelIndex(level))], r))
          << "level " << level << " seed " << seed;
      EXPECT_EQ(engine::Random::NextBits(), after) << "exactly one draw, also with no entries";
    }
  }
}

TEST(LevelTableRules, EachBrokenRuleNamesTheFileAndTheField) {
  std::vector<LevelConfig> sound(30, Level({{solid, 40}, {empty, 30}}));
  // The unbroken table must pass first, so that a problem found below comes from the change made
  // to it.
  EXPECT_TRUE(spinward::CheckLevelTable(sound, "levels.json").empty());

  struct Case {
    const char* name;
    std::function<void(std::vector<LevelConfig>&)> breakIt;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"too few",
       [](auto& t) { t.resize(29); },
       {"levels.json: field 'levels': holds 29 entries; every level of the 30-level cycle needs its own"}},
      {"too many",
       [](auto& t) { t.resize(31); },
       {"levels.json: field 'levels[30]': is never played: level 31 plays levels[0] again"}},
      {"negative score",
       [](auto& t) { t[4].score = -5; },
       {"levels.json: field 'levels[4].score': -5 is negative"}},
      {"negative weight",
       [](auto& t) { t[2].obstacles[1].weight = -1; },
       {"levels.json: field 'levels[2].obstacles[1].weight': -1 is negative"}},
      {"unknown kind",
       [](auto& t) { t[0].obstacles[0].otype = static_cast<ObstacleType>(2); },
       {"levels.json: field 'levels[0].obstacles[0].otype': 2 is not an obstacle kind (solid or empty)"}},
      {"weights above 100",
       [](auto& t) { t[9].obstacles[0].weight = 80; },
       {"levels.json: field 'levels[9].obstacles': weights sum to 110, above 100: the draw never reaches the "
        "share "
        "past 100"}},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one case's damage out of the next.
    std::vector<LevelConfig> table = sound;
    c.breakIt(table);
    // The whole list is compared, so each change must cause its own problem and no other. Raising
    // one weight from 40 to 80 beside the 30 gives the reported sum of 110.
    EXPECT_EQ(spinward::CheckLevelTable(table, "levels.json"), c.problems) << c.name;
  }
}

}  // namespace
}  // namespace core_test
