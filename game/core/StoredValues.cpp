#include "game/core/StoredValues.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/core/LevelConfig.h"
#include "game/core/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward::stored {
namespace {

// Reads `key` and brings it into range with `fit`; logs and stores what it replaced. `range` names
// the range for that message only (reads happen during play: nothing is built for a sound value).
template <class Fit, class Range>
int32_t Read(std::string_view key, int32_t fallback, Fit fit, Range range) {
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  if (!store.HasKey(key)) return fallback;
  const std::optional<int64_t> number = store.GetNumber(key);
  const int32_t value = number ? fit(*number) : fallback;
  if (number && value == *number) return value;
  engine::Log::Warning("settings: \"" + std::string(key) + "\" held " + store.Describe(key) + ", " +
                       (number ? "outside " + std::string(range()) : std::string("which is not a number")) +
                       "; it is now " + std::to_string(value));
  store.SetInt(key, value);
  return value;
}

int32_t ReadBetween(std::string_view key, int32_t fallback, int32_t min, int32_t max) {
  return Read(
      key, fallback, [&](int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, min, max)); },
      [&] { return std::to_string(min) + " to " + std::to_string(max); });
}

}  // namespace

int32_t ReadInt(std::string_view key, int32_t fallback, int32_t min, int32_t max) {
  return ReadBetween(key, fallback, min, max);
}

int32_t Switch(std::string_view key, int32_t fallback) {
  return ReadBetween(key, fallback, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t Score() {
  return ReadBetween(keys::kScore, keys::kDefaultScore, 0, kMaxStartScore);
}

int32_t BestScore() {
  return ReadBetween(keys::kBestScore, keys::kDefaultBestScore, 0, keys::kMaxScore);
}

int32_t Coins() {
  return ReadBetween(keys::kCoins, keys::kDefaultCoins, 0, keys::kMaxCoins);
}

int32_t Keys() {
  return ReadBetween(keys::kKeyAmount, keys::kDefaultKeyAmount, 0, keys::kMaxKeys);
}

int32_t LevelWithin(int64_t value) {
  if (value < 1) return 1;
  if (value <= keys::kMaxLevel) return static_cast<int32_t>(value);
  // The last cycle below the bound, at the same place in the cycle.
  return keys::kMaxLevel - kLevelCycle + 1 + static_cast<int32_t>((value - 1) % kLevelCycle);
}

int32_t Level() {
  return Read(keys::kLevel, keys::kDefaultLevel, LevelWithin, [] { return "1 to " + std::to_string(keys::kMaxLevel); });
}

bool ReducedMotion() {
  // Any value but 1, a damaged one included, leaves the motion on, as for the other switches.
  return platform::SettingsStore::Instance().GetInt(keys::kReducedMotion, keys::kDefaultReducedMotion) ==
         keys::kSwitchOn;
}

int32_t NextLevel(int32_t level) {
  return LevelWithin(static_cast<int64_t>(level) + 1);
}

int32_t AddWithin(int32_t a, int32_t b, int32_t min, int32_t max) {
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, min, max));
}

}  // namespace spinward::stored
