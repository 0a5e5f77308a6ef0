/*
 * Turns the level table's JSON into LevelConfig entries and has them checked. A parsed document
 * and an asset path both end in Checked, so decode errors and broken rules come back in the same
 * form from either. LoadLevelTable adds the logging on top and hands back only the levels.
 */
#include "game/core/LevelTable.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace spinward {
namespace {

LevelTableLoad Checked(engine::AssetResult<LevelTable> decoded, const std::string& file) {
  LevelTableLoad load;
  // Returning here keeps the rules from running on a failed decode, where they would add a
  // needless complaint about 0 entries.
  if (!decoded) {
    load.error = decoded.Error();
    return load;
  }
  load.levels = std::move(decoded->levels);
  load.ruleProblems = CheckLevelTable(load.levels, file);
  return load;
}

}  // namespace

void Decode(const engine::AssetReader& r, ObstacleType& out) {
  const nlohmann::json& j = r.Json();
  // A JSON value of another type equals neither string, so a number also ends in the failure
  // below, which leaves out as it was.
  if (j == "solid") {
    out = ObstacleType::solid;
  } else if (j == "empty") {
    out = ObstacleType::empty;
  } else {
    r.Fail("expected \"solid\" or \"empty\", got " + j.dump());
  }
}

void Decode(const engine::AssetReader& r, Obstacle& out) {
  r.Field("otype", out.otype);
  r.FieldIn("weight", out.weight, 0, 100);
}

void Decode(const engine::AssetReader& r, LevelConfig& out) {
  r.FieldIn("score", out.score, 0, kMaxLevelScore);
  // The && runs the count check only when the field itself was read.
  r.Field("obstacles", out.obstacles) &&
      r.CheckCount("obstacles", out.obstacles.size(), 0, kMaxLevelObstacles);
  r.Optional("secondWeight", out.secondWeight, 0);
}

void Decode(const engine::AssetReader& r, LevelTable& out) {
  r.Field("levels", out.levels);
}

LevelTableLoad DecodeLevelTable(const nlohmann::json& document, const std::string& file) {
  return Checked(engine::Assets::Decode<LevelTable>(document, file), file);
}

LevelTableLoad ReadLevelTable(std::string_view path) {
  return Checked(engine::Assets::Load<LevelTable>(path), std::string(path) + ".json");
}

std::vector<LevelConfig> LoadLevelTable(std::string_view path) {
  LevelTableLoad load = ReadLevelTable(path);
  if (!load.error.empty()) {
    engine::Log::Error(load.error);
    engine::Log::Error("the level table '" + std::string(path) +
                       "' was not loaded; levels play without obstacles");
  }
  for (const std::string& problem : load.ruleProblems) engine::Log::Error(problem);
  // load.levels is a member, not a local variable, so without std::move the return would copy the
  // table.
  return std::move(load.levels);
}

}  // namespace spinward
