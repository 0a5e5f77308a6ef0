#pragma once
// Every key the game stores, in one place. A key is a player's save: renaming one here loses that
// value for every player, so these strings never change. Keys match exactly, letter case included.
//
// | key              | type    | what it holds                                  |
// |------------------|---------|------------------------------------------------|
// | score            | integer | the score at the last end of a run             |
// | level            | integer | the level to play, counted from 1              |
// | coins            | integer | coins held                                     |
// | bestScore        | integer | the highest score stored at the end of a run   |
// | isRating         | integer | 1 once the player has used the rate control    |
// | key_amount       | integer | keys held for the key chests (may exceed 3)    |
// | sound_switch     | integer | 1: sound on; anything else: off                |
// | vibrate_switch   | integer | 1: vibration on; anything else: off            |
// | <skin>_unlocked  | integer | 1: the skin named <skin> is owned              |
// | skin_selected    | string  | the selected pipe skin ("pipe_0_random": any)  |
// | ring_selected    | string  | the selected ring skin ("ring_0_random": any)  |
//
// Each reader supplies its own default; those of the game core are kept beside the keys.

#include <string>
#include <string_view>

namespace spinward::keys {

inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kBestScore = "bestScore";
inline constexpr std::string_view kIsRating = "isRating";
inline constexpr std::string_view kKeyAmount = "key_amount";
inline constexpr std::string_view kSoundSwitch = "sound_switch";
inline constexpr std::string_view kVibrateSwitch = "vibrate_switch";
inline constexpr std::string_view kSkinSelected = "skin_selected";
inline constexpr std::string_view kRingSelected = "ring_selected";
inline constexpr std::string_view kUnlockedSuffix = "_unlocked";

// The owned flag of a catalogue entry: its name directly followed by "_unlocked".
inline std::string UnlockedKey(std::string_view entryName) {
  std::string key(entryName);
  key += kUnlockedSuffix;
  return key;
}

// Defaults of the readers in the game core.
inline constexpr int kDefaultScore = 0;
inline constexpr int kDefaultLevel = 1;
inline constexpr int kDefaultCoins = 0;
inline constexpr int kDefaultBestScore = 0;
inline constexpr int kDefaultIsRating = 0;
inline constexpr int kDefaultKeyAmount = 0;
inline constexpr int kDefaultSoundSwitch = 1;
inline constexpr int kDefaultVibrateSwitch = 1;
inline constexpr std::string_view kDefaultSkinSelected = "pipe_1";  // the track's default pipe skin
inline constexpr std::string_view kDefaultRingSelected = "ring_1";  // the cutter's default ring skin

// The value of a switch key that means "on".
inline constexpr int kSwitchOn = 1;
inline constexpr int kSwitchOff = 0;

}  // namespace spinward::keys
