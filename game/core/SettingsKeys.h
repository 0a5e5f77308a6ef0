#pragma once
// The stored keys as the game core reads them: the one key table lives with the settings store
// (platform/settings/SettingsKeys.h); this adds the defaults the game core's readers supply, taken
// from that table so that a default cannot drift from it, and the values a switch stores.

#include "platform/settings/SettingsKeys.h"

namespace spinward::keys {

using namespace platform::settings_keys;

constexpr int32_t IntDefault(std::string_view key) {
  return Find(key)->intDefault;
}

inline constexpr int32_t kDefaultScore = IntDefault(kScore);
inline constexpr int32_t kDefaultLevel = IntDefault(kLevel);
inline constexpr int32_t kDefaultCoins = IntDefault(kCoins);
inline constexpr int32_t kDefaultBestScore = IntDefault(kBestScore);
inline constexpr int32_t kDefaultIsRating = IntDefault(kIsRating);
inline constexpr int32_t kDefaultKeyAmount = IntDefault(kKeyAmount);
inline constexpr int32_t kDefaultSoundSwitch = IntDefault(kSoundSwitch);
inline constexpr int32_t kDefaultVibrateSwitch = IntDefault(kVibrateSwitch);
inline constexpr int32_t kDefaultReducedMotion = IntDefault(kReducedMotion);
inline constexpr int32_t kDefaultHintShown = IntDefault(kHintWiderPipe);

// The sane range of each stored number. A reward adds at most a few hundred million coins (a won
// run's points / 3) to at most kMaxCoins, and every sum of the economy saturates at these bounds, so
// no sum comes near the 32-bit limit.
inline constexpr int32_t kMaxCoins = 1'000'000'000;
inline constexpr int32_t kMaxScore = 1'000'000'000;  // "score" and "bestScore"
inline constexpr int32_t kMaxKeys = 1'000'000;
// Levels are counted from 1 and play the 30-level table in a cycle; the highest is a whole number of
// cycles, so a level brought down to it keeps its place in the cycle.
inline constexpr int32_t kMaxLevel = 30 * 33'333;

// A switch key holds 1 for on and 0 for off; any value but 1 reads as off.
inline constexpr int32_t kSwitchOn = 1;
inline constexpr int32_t kSwitchOff = 0;

}  // namespace spinward::keys
