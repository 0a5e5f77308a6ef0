#include "game/scenes/DataCheck.h"

#include "game/core/BuildSettings.h"
#include "game/core/LevelTable.h"
#include "game/scenes/ChestScreens.h"
#include "game/scenes/Templates.h"
#include "game/screens/RewardItemData.h"
#include "game/track/TrackData.h"

namespace spinward {

std::vector<std::string> CheckGameData() {
  std::vector<std::string> problems;
  // Skins and prop files name templates: check them against the ones the game really makes.
  RegisterGameTemplates();
  LevelTableLoad levels = ReadLevelTable();
  if (!levels.error.empty()) problems.push_back(levels.error);
  for (std::string& problem : levels.ruleProblems) problems.push_back(std::move(problem));
  for (std::string& problem : CheckTrackFiles()) problems.push_back(std::move(problem));
  for (std::string& problem : CheckBuildSettings()) problems.push_back(std::move(problem));
  for (std::string& problem : rewards::CheckFolder(kChestCount)) problems.push_back(std::move(problem));
  return problems;
}

}  // namespace spinward
