#include "game/scenes/DataCheck.h"

#include <algorithm>

#include "engine/ui/TextRaster.h"
#include "game/core/BuildSettings.h"
#include "game/core/LevelTable.h"
#include "game/core/Strings.h"
#include "game/scenes/ChestScreens.h"
#include "game/scenes/Templates.h"
#include "game/screens/RewardItemData.h"
#include "game/track/TrackData.h"
#include "platform/ads/AdSettings.h"

namespace spinward {
namespace {

// The characters of `text` that no font of the game can draw.
std::u32string MissingGlyphs(std::string_view text) {
  return engine::text::Render(text, 16, 0, engine::TextAlign::Left).missing;
}

}  // namespace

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
  if (auto ads = platform::LoadAdSettings(); !ads) problems.push_back(ads.Error());
  for (std::string& problem : strings::CheckTables(MissingGlyphs)) problems.push_back(std::move(problem));
  // A file's decode problems come joined; the check lists and counts each one.
  std::vector<std::string> lines;
  for (const std::string& problem : problems) {
    for (std::size_t at = 0; at < problem.size();) {
      const std::size_t end = std::min(problem.find('\n', at), problem.size());
      if (end > at) lines.push_back(problem.substr(at, end - at));
      at = end + 1;
    }
  }
  return lines;
}

}  // namespace spinward
