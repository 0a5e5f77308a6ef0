#include "game/scenes/DataCheck.h"

#include "game/core/LevelTable.h"
#include "platform/ads/AdSettings.h"
#include "game/scenes/Templates.h"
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
  if (auto ads = platform::LoadAdSettings(); !ads) problems.push_back(ads.Error());
  return problems;
}

}  // namespace spinward
