#pragma once
// The level table as a data asset ("levels", that is assets/levels.json):
//   {"levels": [{"score": 30, "obstacles": [{"otype": "solid", "weight": 20}], "secondWeight": 0}, ...]}
// with obstacle kinds written by name ("solid", "empty"). "score" and "obstacles" are required,
// "secondWeight" may be left out (0). A field the table does not know is an error, so a misspelt
// name cannot quietly fall back to a default. Every message names the file and the field.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "game/core/LevelConfig.h"

namespace spinward {

inline constexpr std::string_view kLevelTableAsset = "levels";
// Sane ranges of a level entry: the points to a level's finish (a run scores a few hundred), and the
// weighted entries of its draw (two kinds, shares of 100).
inline constexpr int kMaxLevelScore = 100000;
inline constexpr std::size_t kMaxLevelObstacles = 16;

struct LevelTable {
  std::vector<LevelConfig> levels;
};

void Decode(const engine::AssetReader& r, ObstacleType& out);
void Decode(const engine::AssetReader& r, Obstacle& out);
void Decode(const engine::AssetReader& r, LevelConfig& out);
void Decode(const engine::AssetReader& r, LevelTable& out);

struct LevelTableLoad {
  std::vector<LevelConfig> levels;        // empty when the file could not be read or decoded
  std::string error;                      // every decode problem, one a line; empty when none
  std::vector<std::string> ruleProblems;  // CheckLevelTable's findings; the table is still played
};

// Loads and checks the table asset at `path`. Never throws.
LevelTableLoad ReadLevelTable(std::string_view path = kLevelTableAsset);
// The same for a parsed document; `file` names it in messages.
LevelTableLoad DecodeLevelTable(const nlohmann::json& document, const std::string& file);

// For the scene: loads the table, logs the decode error or each broken rule, and returns what can be
// played. A table that cannot be read comes back empty; the game manager then plays each level
// without obstacles and logs that the table lacks its entry.
std::vector<LevelConfig> LoadLevelTable(std::string_view path = kLevelTableAsset);

}  // namespace spinward
