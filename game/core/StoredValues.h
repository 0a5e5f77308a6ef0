#pragma once
// The stored progress as the game reads it: every number into its sane range (SettingsKeys.h), and
// the sums of the economy saturating at those bounds, so that no hand-edited or old value can make
// the arithmetic overflow.
//
// A stored value of the other type that holds the number exactly reads as that number (the text
// "500", the real 500.0). A value that cannot be read as a number, or lies outside its range, is
// logged once with what it was, and replaced in the store by the value the game goes on with (the
// default, or the nearest bound), so the next read is clean.

#include <cstdint>
#include <string_view>

#include "game/core/LevelTable.h"
#include "game/core/SettingsKeys.h"

namespace spinward::stored {

// The highest score an attempt may start from: the score saturates at kMaxScore, so a level
// started any higher could never score its way to the finish, whatever the table asks of it.
inline constexpr int32_t kMaxStartScore = keys::kMaxScore - kMaxLevelScore;

// The number under `key` within [min, max], or `fallback` when nothing is stored.
int32_t ReadInt(std::string_view key, int32_t fallback, int32_t min, int32_t max);
// A settings switch under `key` (1 on, any other number off), or `fallback` when nothing is stored.
// Every number is a state of the switch; only a value that is no number ("on") is replaced.
int32_t Switch(std::string_view key, int32_t fallback);

int32_t Score();      // "score", 0 to kMaxStartScore
int32_t BestScore();  // "bestScore", 0 to kMaxScore
int32_t Coins();      // "coins", 0 to kMaxCoins
int32_t Keys();       // "key_amount", 0 to kMaxKeys
// "level", 1 to kMaxLevel; a level above it is brought down by whole cycles of the level table, so
// it plays the same table entry.
int32_t Level();

// The reduced-motion switch is on ("reduced_motion" is 1): no camera shake, no slow-down.
bool ReducedMotion();

// The level after `level`, staying within 1 to kMaxLevel at the same place in the cycle.
int32_t NextLevel(int32_t level);
// a + b within [min, max], computed without overflow.
int32_t AddWithin(int32_t a, int32_t b, int32_t min, int32_t max);
// The level `value` brought into 1 to kMaxLevel.
int32_t LevelWithin(int64_t value);

}  // namespace spinward::stored
