#include "game/core/LevelTable.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace spinward {
namespace {

using nlohmann::json;

// Stops the decode at the first wrong field, with the field's path.
struct DecodeError {
  std::string field;
  std::string what;
};

std::string TypeName(const json& value) {
  if (value.is_number_integer()) return "an integer";
  if (value.is_number()) return "a fraction";
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "a boolean";
  return "null";
}

const json& Require(const json& object, const char* key, const std::string& at) {
  auto found = object.find(key);
  if (found == object.end()) throw DecodeError{at + "." + key, "is missing"};
  return *found;
}

void RequireObject(const json& value, const std::string& at) {
  if (!value.is_object()) throw DecodeError{at, "expected an object, found " + TypeName(value)};
}

void RejectUnknown(const json& object, std::initializer_list<const char*> known, const std::string& at) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool isKnown = false;
    for (const char* name : known) isKnown = isKnown || it.key() == name;
    if (!isKnown) throw DecodeError{at + "." + it.key(), "is not a field of this record"};
  }
}

int Integer(const json& value, const std::string& field) {
  if (!value.is_number_integer()) throw DecodeError{field, "expected an integer, found " + TypeName(value)};
  const auto number = value.get<long long>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    throw DecodeError{field, std::to_string(number) + " does not fit a 32-bit integer"};
  }
  return static_cast<int>(number);
}

ObstacleType Kind(const json& value, const std::string& field) {
  if (value == "solid") return ObstacleType::solid;
  if (value == "empty") return ObstacleType::empty;
  throw DecodeError{field, "expected \"solid\" or \"empty\", found " + value.dump()};
}

Obstacle DecodeObstacle(const json& value, const std::string& at) {
  RequireObject(value, at);
  RejectUnknown(value, {"otype", "weight"}, at);
  Obstacle obstacle;
  obstacle.otype = Kind(Require(value, "otype", at), at + ".otype");
  obstacle.weight = Integer(Require(value, "weight", at), at + ".weight");
  return obstacle;
}

LevelConfig DecodeLevel(const json& value, const std::string& at) {
  RequireObject(value, at);
  RejectUnknown(value, {"score", "obstacles", "secondWeight"}, at);
  LevelConfig level;
  level.score = Integer(Require(value, "score", at), at + ".score");
  const json& obstacles = Require(value, "obstacles", at);
  if (!obstacles.is_array()) {
    throw DecodeError{at + ".obstacles", "expected a list, found " + TypeName(obstacles)};
  }
  for (std::size_t k = 0; k < obstacles.size(); ++k) {
    level.obstacles.push_back(DecodeObstacle(obstacles[k], at + ".obstacles[" + std::to_string(k) + "]"));
  }
  if (auto second = value.find("secondWeight"); second != value.end()) {
    level.secondWeight = Integer(*second, at + ".secondWeight");
  }
  return level;
}

}  // namespace

LevelTableLoad DecodeLevelTable(const std::string& text, const std::string& file) {
  LevelTableLoad load;
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& error) {
    load.error = file + ": not valid JSON: " + error.what();  // the message carries the byte position
    return load;
  }
  try {
    RequireObject(root, "(top level)");
    RejectUnknown(root, {"levels"}, "");
    const json& levels = Require(root, "levels", "");
    if (!levels.is_array()) throw DecodeError{"levels", "expected a list, found " + TypeName(levels)};
    std::vector<LevelConfig> decoded;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      decoded.push_back(DecodeLevel(levels[i], "levels[" + std::to_string(i) + "]"));
    }
    load.levels = std::move(decoded);
  } catch (const DecodeError& error) {
    std::string field = error.field;
    if (!field.empty() && field.front() == '.') field.erase(0, 1);
    load.error = file + ": " + field + ": " + error.what;
    return load;
  }
  load.ruleProblems = CheckLevelTable(load.levels, file);
  return load;
}

LevelTableLoad ReadLevelTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LevelTableLoad load;
    load.error = file.string() + ": cannot be read";
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return DecodeLevelTable(text.str(), file.string());
}

std::vector<LevelConfig> LoadLevelTable(const std::filesystem::path& file) {
  LevelTableLoad load = ReadLevelTable(file);
  if (!load.error.empty()) engine::Log::Error(load.error + "; playing without a level table");
  for (const std::string& problem : load.ruleProblems) engine::Log::Error(problem);
  return std::move(load.levels);
}

}  // namespace spinward
