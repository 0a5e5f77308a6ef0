#pragma once
// The level table's records: per level, the points from its start to its finish and the weighted
// obstacle kinds of its pipes. The table cycles every 30 levels: level n plays entry (n - 1) mod 30.

#include <string>
#include <vector>

namespace spinward {

// An obstacle kind is also the index of its template in each size class's obstacle array, so those
// arrays hold the solid template at 0 and the empty one at 1.
enum class ObstacleType : int {
  solid = 0,
  empty = 1,
};

struct Obstacle {
  ObstacleType otype = ObstacleType::solid;
  int weight = 0;  // share of the draw, in hundredths
};

struct LevelConfig {
  int score = 0;                    // points from the level's start to its finish
  std::vector<Obstacle> obstacles;  // in the order of the draw
  int secondWeight = 0;             // kept with the level data; nothing reads it
};

inline constexpr int kLevelCycle = 30;

// The table index of a level number. Levels count from 1; a level below 1 (a damaged save) still
// lands inside the cycle instead of indexing before the table.
int LevelIndex(int level);

// The kind chosen by a draw r in [0, 100]: walk the entries with a running sum of weights and take
// the first whose sum is strictly above r. -1 means no obstacle (the list ran out, r = 100 with
// weights summing to 100, or an empty list). Weight 0 is never chosen; a draw equal to a running
// sum belongs to the next entry.
int PickObstacle(const LevelConfig& level, float r);

// The table's rules, each broken one as "<file>: field '<field>': <what is wrong>"; empty when the table is
// sound. A broken rule is reported, not repaired: the game plays the table as it is written.
std::vector<std::string> CheckLevelTable(const std::vector<LevelConfig>& levels, const std::string& file);

}  // namespace spinward
