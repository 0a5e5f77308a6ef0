// Stored progress edited by hand or left by an older version: read into its sane range, logged once
// with what it was, replaced in the store; and no sum of the economy can overflow.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "game/core/LevelConfig.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StoredValues.h"
#include "tests/game/core/CoreWorld.h"

namespace {

using core_test::CoreWorld;
using core_test::Store;
namespace keys = spinward::keys;
namespace stored = spinward::stored;

// What the game reads at the beginning of an attempt from each kind of stored value.
TEST(StoredValues, EachStoredNumberIsReadIntoItsRangeAndWhatWasReplacedIsLoggedOnce) {
  struct Case {
    const char* key;
    std::optional<int> storedInt;
    std::optional<std::string> storedText;
    int read;
    const char* logged;  // a fragment of the one warning, or null for none
  };
  const int lastCycleLevel = keys::kMaxLevel - spinward::kLevelCycle;
  const Case cases[] = {
      {"level", std::nullopt, std::nullopt, 1, nullptr},
      {"level", 12, std::nullopt, 12, nullptr},
      {"level", std::nullopt, "12", 12, nullptr},  // the other type holding the number exactly
      {"level", 0, std::nullopt, 1, "\"level\" held the integer 0, outside 1 to 999990; it is now 1"},
      {"level", -7, std::nullopt, 1, "outside 1 to 999990"},
      // Brought down by whole cycles: the same entry of the table is played.
      {"level", INT_MAX, std::nullopt, lastCycleLevel + 1 + (INT_MAX - 1) % 30,
       "held the integer 2147483647"},
      {"level", std::nullopt, "twelve", 1,
       "\"level\" held the text 'twelve', which is not a number; it is now 1"},
      {"coins", std::nullopt, "500", 500, nullptr},
      {"coins", INT_MAX, std::nullopt, keys::kMaxCoins, "\"coins\" held the integer 2147483647, outside"},
      {"coins", INT_MIN, std::nullopt, 0, "\"coins\" held the integer -2147483648"},
      {"coins", std::nullopt, std::string(20 << 20, '9'), 0, "\"coins\" held a text of 20971520 bytes"},
      // Low enough that the level's finish is still in reach (see below).
      {"score", INT_MAX, std::nullopt, stored::kMaxStartScore, "\"score\" held the integer 2147483647"},
      {"score", -1, std::nullopt, 0, "\"score\" held the integer -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.storedInt ? std::to_string(*c.storedInt) : "") +
                 (c.storedText ? c.storedText->substr(0, 20) : ""));
    CoreWorld w;
    if (c.storedInt) Store().SetInt(c.key, *c.storedInt);
    if (c.storedText) Store().SetString(c.key, *c.storedText);
    w.Begin();
    const int read = std::string(c.key) == "level"   ? w.gm->Level()
                     : std::string(c.key) == "coins" ? w.gm->Coins()
                                                     : w.gm->Score();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(w.log.Count("settings: \"" + std::string(c.key) + "\" held"), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(w.log.Contains(c.logged, engine::LogLevel::Warning));
      // Replaced at once, so the next attempt reads it clean and says nothing more.
      EXPECT_EQ(Store().GetNumber(c.key), c.read);
      w.log.Clear();
      w.Begin();
      EXPECT_EQ(w.log.Count("held"), 0);
    }
  }
}

// A stored score at the limit of its type still leaves the level's points to score before the
// bound (the score saturates there, so a finish above it could never be reached).
TEST(StoredValues, TheFinishStaysInReachOfTheHighestStoredScore) {
  CoreWorld w;
  Store().SetInt("score", INT_MAX);
  w.Begin();
  EXPECT_GT(w.gm->WantedScore(), w.gm->Score());
  EXPECT_LE(w.gm->WantedScore(), keys::kMaxScore);
  w.gm->SetScore(w.gm->WantedScore());
  EXPECT_EQ(w.gm->Score(), w.gm->WantedScore()) << "the score reaches the finish";
  static_assert(stored::kMaxStartScore + spinward::kMaxLevelScore <= keys::kMaxScore,
                "the costliest level a table may hold finishes below the score's bound");
}

TEST(StoredValues, NoSumOfTheEconomyPassesItsBound) {
  struct Case {
    const char* what;
    void (*act)(CoreWorld& w);
    const char* key;  // the stored value to check, or null for the coins held
    int expected;
  };
  const Case cases[] = {
      {"a key collected with the most keys held",
       [](CoreWorld& w) {
         Store().SetInt("key_amount", keys::kMaxKeys);
         w.gm->GotOneKey();
       },
       "key_amount", keys::kMaxKeys},
      {"a key collected with a hand-edited count beyond the bound",
       [](CoreWorld& w) {
         Store().SetInt("key_amount", INT_MAX);
         w.gm->GotOneKey();
       },
       "key_amount", keys::kMaxKeys},
      {"a coin gift on the most coins",
       [](CoreWorld& w) {
         w.gm->SetCoins(keys::kMaxCoins);
         w.gm->GotCoins(INT_MAX);
       },
       nullptr, keys::kMaxCoins},
      {"the coin video on the most coins",
       [](CoreWorld& w) {
         w.gm->SetCoins(keys::kMaxCoins - 1);
         w.gm->OnVideoReward(spinward::VIDEO_PLACE::COINS);
       },
       nullptr, keys::kMaxCoins},
      {"a win on the highest level stays in the cycle",
       [](CoreWorld& w) {
         w.gm->SetLevel(keys::kMaxLevel);
         w.gm->StartGame();
         w.gm->GameOver(true);
       },
       "level", keys::kMaxLevel - spinward::kLevelCycle + 1},
      {"points scored on the highest score",
       [](CoreWorld& w) {
         w.gm->SetScore(keys::kMaxScore);
         w.gm->SetScore(w.gm->Score() + 5);
         w.gm->StartGame();
         w.gm->GameOver(false);
       },
       "score", keys::kMaxScore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreWorld w;
    w.Begin();
    c.act(w);
    EXPECT_EQ(c.key ? Store().GetInt(c.key, -1) : w.gm->Coins(), c.expected);
  }
}

TEST(StoredValues, TheLevelKeepsItsPlaceInTheCycle) {
  for (int64_t level : {int64_t{1}, int64_t{30}, int64_t{31}, int64_t{keys::kMaxLevel},
                        int64_t{keys::kMaxLevel} + 1, int64_t{INT_MAX}, int64_t{1} << 40}) {
    SCOPED_TRACE(level);
    const int32_t within = stored::LevelWithin(level);
    EXPECT_GE(within, 1);
    EXPECT_LE(within, keys::kMaxLevel);
    EXPECT_EQ(spinward::LevelIndex(within), static_cast<int>((level - 1) % spinward::kLevelCycle));
  }
}

}  // namespace
