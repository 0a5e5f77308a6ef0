#include "game/scenes/DataCheck.h"

#include "game/core/LevelTable.h"
#include "game/track/TrackData.h"

namespace spinward {

std::vector<std::string> CheckGameData() {
  std::vector<std::string> problems;
  LevelTableLoad levels = ReadLevelTable();
  if (!levels.error.empty()) problems.push_back(levels.error);
  for (std::string& problem : levels.ruleProblems) problems.push_back(std::move(problem));
  for (std::string& problem : CheckTrackFiles()) problems.push_back(std::move(problem));
  return problems;
}

}  // namespace spinward
