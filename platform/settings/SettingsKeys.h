#pragma once
// Every key the game stores, with its type and the default its readers supply. A key string here is
// a player's save: never rename one.
//
// Readers of one key may supply different defaults; the table holds the default of the main reader
// and the comment names the others. No key is ever deleted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::settings_keys {

// Progress of the current attempt and of the player.
inline constexpr std::string_view kScore = "score";           // int, 0: the next attempt starts from it
inline constexpr std::string_view kLevel = "level";           // int, 1: counted from 1
inline constexpr std::string_view kCoins = "coins";           // int, 0
inline constexpr std::string_view kBestScore = "bestScore";   // int, 0
inline constexpr std::string_view kIsRating = "isRating";     // int, 0: 1 once the player chose to rate
inline constexpr std::string_view kKeyAmount = "key_amount";  // int, 0: may exceed 3
// The two switches of the settings screen: 1 is on, any other value is off.
inline constexpr std::string_view kSoundSwitch = "sound_switch";      // int, 1
inline constexpr std::string_view kVibrateSwitch = "vibrate_switch";  // int, 1
// Reduced motion, the third switch: 1 turns the camera's shake and the finish's slow-down off; any
// other value leaves them on. Unlike the two above it is off until the player turns it on.
inline constexpr std::string_view kReducedMotion = "reduced_motion";  // int, 0
// Selected skins by entry name. The shop's first build reads them with the first listed entry of its
// folder as the default instead; "pipe_0_random" / "ring_0_random" ask for a random owned skin.
inline constexpr std::string_view kSkinSelected = "skin_selected";  // string, "pipe_1"
inline constexpr std::string_view kRingSelected = "ring_selected";  // string, "ring_1"
// The language the player chose in the settings screen ("en", "zh-Hans"); empty or absent: the
// system's locale decides.
inline constexpr std::string_view kLanguage = "language";  // string, ""

// The first-time hints: 1 once the hint was shown, so each shows once per player. int, 0; only 1
// means shown.
inline constexpr std::string_view kHintWiderPipe = "hint_wider_pipe";  // "Let go!" before a wider pipe
inline constexpr std::string_view kHintObstacle = "hint_obstacle";     // "Let go!" before an obstacle
inline constexpr std::string_view kHintInverseObstacle = "hint_inverse_obstacle";  // "Hold through!"

// A skin entry's owned flag: the entry's name directly followed by this, nothing between
// ("pipe_3" -> "pipe_3_unlocked"). int, 0; only 1 means owned.
inline constexpr std::string_view kUnlockedSuffix = "_unlocked";

inline std::string UnlockedKey(std::string_view entryName) {
  std::string key(entryName);
  key += kUnlockedSuffix;
  return key;
}

enum class KeyType { Integer, String };

struct KeyInfo {
  std::string_view key;
  KeyType type;
  int32_t intDefault;              // for Integer keys
  std::string_view stringDefault;  // for String keys
};

// The fixed keys (the per-skin unlocked flags are built with UnlockedKey).
inline constexpr std::array<KeyInfo, 15> kAll = {{
    {kScore, KeyType::Integer, 0, {}},
    {kLevel, KeyType::Integer, 1, {}},
    {kCoins, KeyType::Integer, 0, {}},
    {kBestScore, KeyType::Integer, 0, {}},
    {kIsRating, KeyType::Integer, 0, {}},
    {kKeyAmount, KeyType::Integer, 0, {}},
    {kSoundSwitch, KeyType::Integer, 1, {}},
    {kVibrateSwitch, KeyType::Integer, 1, {}},
    {kReducedMotion, KeyType::Integer, 0, {}},
    {kSkinSelected, KeyType::String, 0, "pipe_1"},
    {kRingSelected, KeyType::String, 0, "ring_1"},
    {kLanguage, KeyType::String, 0, ""},
    {kHintWiderPipe, KeyType::Integer, 0, {}},
    {kHintObstacle, KeyType::Integer, 0, {}},
    {kHintInverseObstacle, KeyType::Integer, 0, {}},
}};

// The entry for a fixed key, or null.
constexpr const KeyInfo* Find(std::string_view key) {
  for (const KeyInfo& info : kAll) {
    if (info.key == key) return &info;
  }
  return nullptr;
}

}  // namespace platform::settings_keys
