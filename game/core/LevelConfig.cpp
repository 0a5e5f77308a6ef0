/*
 * Maps a level number to its table entry, draws an obstacle kind from an entry's weights, and
 * checks a whole table for entries that break the rules. The check only gathers messages and
 * changes nothing, so the caller decides what happens to a faulty table.
 */
#include "game/core/LevelConfig.h"

namespace spinward {

int LevelIndex(int level) {
  // The remainder keeps the sign of level - 1: level 31 gives 0, while level 0 gives -1, which the
  // next line lifts to 29.
  int index = (level - 1) % kLevelCycle;
  return index < 0 ? index + kLevelCycle : index;
}

int PickObstacle(const LevelConfig& level, float r) {
  int sum = 0;
  for (const Obstacle& entry : level.obstacles) {
    sum += entry.weight;
    // With weights 20 and 30, a draw of 19.9 takes the first entry, 20 the second, and 50 or more
    // none.
    if (r < static_cast<float>(sum)) return static_cast<int>(entry.otype);
  }
  return -1;
}

std::vector<std::string> CheckLevelTable(const std::vector<LevelConfig>& levels, const std::string& file) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& field, const std::string& what) {
    problems.push_back(file + ": field '" + field + "': " + what);
  };
  if (levels.size() < static_cast<std::size_t>(kLevelCycle)) {
    report("levels", "holds " + std::to_string(levels.size()) + " entries; every level of the " +
                         std::to_string(kLevelCycle) + "-level cycle needs its own");
  } else if (levels.size() > static_cast<std::size_t>(kLevelCycle)) {
    // Reported once, at the first surplus entry, however many follow.
    report("levels[" + std::to_string(kLevelCycle) + "]",
           "is never played: level " + std::to_string(kLevelCycle + 1) + " plays levels[0] again");
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelConfig& level = levels[i];
    const std::string at = "levels[" + std::to_string(i) + "]";
    if (level.score < 0) report(at + ".score", std::to_string(level.score) + " is negative");
    // Wider than the weights, so that adding large ones cannot overflow.
    long long sum = 0;
    for (std::size_t k = 0; k < level.obstacles.size(); ++k) {
      const Obstacle& entry = level.obstacles[k];
      const std::string field = at + ".obstacles[" + std::to_string(k) + "]";
      int kind = static_cast<int>(entry.otype);
      if (kind != static_cast<int>(ObstacleType::solid) && kind != static_cast<int>(ObstacleType::empty)) {
        report(field + ".otype", std::to_string(kind) + " is not an obstacle kind (solid or empty)");
      }
      if (entry.weight < 0) report(field + ".weight", std::to_string(entry.weight) + " is negative");
      sum += entry.weight;
    }
    // A sum below 100 is no problem: the remainder is the chance of no obstacle, 50 in 100 for
    // weights 20 and 30.
    if (sum > 100) {
      report(at + ".obstacles", "weights sum to " + std::to_string(sum) +
                                    ", above 100: the draw never reaches the share past 100");
    }
  }
  return problems;
}

}  // namespace spinward
