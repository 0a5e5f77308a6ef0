#pragma once
// The level table as data: a JSON file holding {"levels": [ ... 30 entries ... ]}, each entry
//   {"score": 30, "obstacles": [{"otype": "solid", "weight": 20}, ...], "secondWeight": 0}
// with obstacle kinds written by name ("solid", "empty"). "score" and "obstacles" are required,
// "secondWeight" may be left out (0); a field the table does not know is an error, so a misspelt
// name cannot quietly fall back to a default.

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/LevelConfig.h"

namespace spinward {

struct LevelTableLoad {
  std::vector<LevelConfig> levels;        // empty when the file could not be read or decoded
  std::string error;                      // "<file>: <field>: <what is wrong>", or empty
  std::vector<std::string> ruleProblems;  // CheckLevelTable's findings; the table is still used
};

// Reads and checks a level table. Never throws.
LevelTableLoad ReadLevelTable(const std::filesystem::path& file);

// The same from JSON text; `file` names the source in messages.
LevelTableLoad DecodeLevelTable(const std::string& text, const std::string& file);

// For the scene: reads the table, logs the decode error or each broken rule, and returns what can
// be played. A table that cannot be read comes back empty; the game manager then plays every level
// without obstacles and logs that the table lacks the entry.
std::vector<LevelConfig> LoadLevelTable(const std::filesystem::path& file);

}  // namespace spinward
