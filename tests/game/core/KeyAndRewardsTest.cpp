// The key of an attempt, the stored key count, coin gifts and the rewards of rewarded videos.

#include <gtest/gtest.h>

#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

using spinward::VIDEO_PLACE;

// Seeds for which the key roll's draw in [0, 3) comes out 0 (a key) and not 0 (none).
struct Seeds {
  std::uint64_t hit = 0, miss = 0;
};
// Tries seeds from 1 upwards and keeps the first of each kind, so the tests do not depend on fixed
// seeds. It leaves the generator at the last seed tried, so callers must seed again before they
// roll.
Seeds FindSeeds() {
  Seeds seeds;
  bool haveHit = false, haveMiss = false;
  for (std::uint64_t s = 1; !(haveHit && haveMiss); ++s) {
    engine::Random::Seed(s);
    if (engine::Random::Range(0, 3) == 0) {
      if (!haveHit) seeds.hit = s, haveHit = true;
    } else if (!haveMiss) {
      seeds.miss = s, haveMiss = true;
    }
  }
  return seeds;
}

// How many numbers the generator has given since it was seeded with `seed` (up to 4).
int DrawsSince(std::uint64_t seed) {
  // Takes the next number, then replays the sequence from the seed until that number turns up; its
  // position is the count already drawn. After one draw the next number is the second of the
  // sequence, which matches at n = 1. The call reseeds and advances the generator, so it belongs
  // after the roll being measured. A result of -1 means no match among the first four.
  std::uint32_t next = engine::Random::NextBits();
  engine::Random::Seed(seed);
  for (int n = 0; n < 4; ++n) {
    if (engine::Random::NextBits() == next) return n;
  }
  return -1;
}

// The outcome hangs on plays minus lastKey: up to 1 gives no key, 2 or 3 a one-in-three chance,
// and 4 or more a sure key. For example 6 - 5 = 1 gives none, 8 - 5 = 3 draws and 9 - 5 = 4 is
// sure. A count of exactly 3 is checked apart from this, since 3 - 3 = 0 would otherwise give
// none.
TEST(KeyRoll, FollowsTheGameOversSinceTheLastKey) {
  enum Outcome { None, Key, Draw };
  struct Case {
    int plays, lastKey;
    Outcome outcome;
  };
  const Case cases[] = {
      // A fresh program run, no key taken yet (lastKeyRecord 3).
      {0, 3, None},
      {1, 3, None},
      {2, 3, None},
      {3, 3, Key},
      {4, 3, None},
      {5, 3, Draw},
      {6, 3, Draw},
      {7, 3, Key},
      {20, 3, Key},
      // A key taken at 5: 6 none, 7 and 8 a chance each, 9 on a sure key.
      {6, 5, None},
      {7, 5, Draw},
      {8, 5, Draw},
      {9, 5, Key},
      {12, 5, Key},
      // plays = 3 gives a key whatever the record says.
      {3, 2, Key},
      {3, 0, Key},
  };
  const Seeds seeds = FindSeeds();
  for (const Case& c : cases) {
    SCOPED_TRACE("playTimes " + std::to_string(c.plays) + ", lastKeyRecord " + std::to_string(c.lastKey));
    if (c.outcome == Draw) {
      // Both seeds are tried for a chance case, so the two results are checked without relying on
      // luck.
      engine::Random::Seed(seeds.hit);
      EXPECT_EQ(GameManager::RollKey(c.plays, c.lastKey), KeyState::EMPTY);
      EXPECT_EQ(DrawsSince(seeds.hit), 1);
      engine::Random::Seed(seeds.miss);
      EXPECT_EQ(GameManager::RollKey(c.plays, c.lastKey), KeyState::NONE);
      EXPECT_EQ(DrawsSince(seeds.miss), 1);
    } else {
      // The hit seed is used even where no key is expected, because a stray draw would then turn
      // up a key and fail the check.
      engine::Random::Seed(seeds.hit);
      EXPECT_EQ(GameManager::RollKey(c.plays, c.lastKey),
                c.outcome == Key ? KeyState::EMPTY : KeyState::NONE);
      EXPECT_EQ(DrawsSince(seeds.hit), 0) << "only the chance case draws";
    }
  }
}

TEST(KeyRoll, TheAttemptRollsWithTheProgramRunsCounters) {
  CoreWorld w;
  // Set after the constructor, which resets the counters, and before the first frame, which rolls
  // the key.
  GameManager::playTimes = 3;
  w.Begin();
  EXPECT_EQ(w.gm->keyState, KeyState::EMPTY);
  // The key was offered but not collected, so the record is still 3 and 4 - 3 = 1 gives none.
  GameManager::playTimes = 4;
  w.gm->Restart();
  w.Frame(2);
  EXPECT_EQ(w.gm->keyState, KeyState::NONE) << "the new attempt's game manager rolled again";
}

TEST(Keys, CollectingTheKeyRecordsThePlayCountAndAddsOneToTheStoredCount) {
  // The stored count has no upper limit here: 3 becomes 4 and 7 becomes 8. A missing count is
  // taken as 0 and becomes 1.
  for (int held : {-1, 0, 2, 3, 7}) {  // -1: nothing stored
    CoreWorld w;
    if (held >= 0) Store().SetInt("key_amount", held);
    GameManager::playTimes = 5;
    w.Begin();
    w.gm->SetKeyState(KeyState::BUSY);
    EXPECT_EQ(w.gm->keyState, KeyState::BUSY);
    std::size_t mark = w.journal.size();
    w.gm->GotOneKey();
    // The dash is what StoredProgress prints for a missing key.
    const std::string before = held >= 0 ? std::to_string(held) : "-";
    const std::string after = std::to_string(std::max(held, 0) + 1);
    // The slots refresh with the old count, the animation ends on the new one.
    EXPECT_EQ(w.Since(mark), "over.UpdateKeyAmount score=-,best=-,level=-,coins=-,keys=" + before +
                                 " over.ShowKeyAnimation score=-,best=-,level=-,coins=-,keys=" + after);
    EXPECT_EQ(w.gm->keyState, KeyState::GOT);
    EXPECT_EQ(GameManager::lastKeyRecord, 5);
  }
}

TEST(Keys, AKeyTakenAtFivePacesTheNextAttempts) {
  CoreWorld w;
  GameManager::playTimes = 5;
  w.Begin();
  // Collecting moves the record from 3 to 5, and the rolls below are measured from there.
  w.gm->GotOneKey();
  // Each later attempt ends with one game over: 6 offers none, 9 offers one for sure.
  GameManager::playTimes = 6;
  EXPECT_EQ(GameManager::RollKey(GameManager::playTimes, GameManager::lastKeyRecord), KeyState::NONE);
  GameManager::playTimes = 9;
  EXPECT_EQ(GameManager::RollKey(GameManager::playTimes, GameManager::lastKeyRecord), KeyState::EMPTY);
}

TEST(Rewards, EachVideoPlaceGrantsItsOwnReward) {
  struct Case {
    VIDEO_PLACE place;
    int keysBefore;  // stored before; -1: nothing
    const char* calls;
    int coinsAfter;
    // As with keysBefore, -1 means the key is absent from the store, which shows that the reward
    // wrote nothing.
    int keysAfter;
    GameState state;
  };
  const Case cases[] = {
      {VIDEO_PLACE::REVIVE, -1, "player.Revive ui.SetPanels(2) ui.Log(看视频复活)", 100, -1, GameState::Game},
      {VIDEO_PLACE::KEYS, 1,
       "ui.Log(看视频得钥匙) chests.UpdateKeyAmount score=-,best=-,level=-,coins=-,keys=3 "
       "over.UpdateKeyAmount score=-,best=-,level=-,coins=-,keys=3",
       100, 3, GameState::GameOver},
      {VIDEO_PLACE::KEYS, 5,
       "ui.Log(看视频得钥匙) chests.UpdateKeyAmount score=-,best=-,level=-,coins=-,keys=3 "
       "over.UpdateKeyAmount score=-,best=-,level=-,coins=-,keys=3",
       100, 3, GameState::GameOver},
      {VIDEO_PLACE::COINS, -1, "ui.PlayCoinEffect coins.Changed", 500, -1, GameState::GameOver},
      {VIDEO_PLACE::BOX, -1, "ui.OpenBox", 100, -1, GameState::GameOver},
      {VIDEO_PLACE::DOUBLE, -1, "over.RewardDouble", 100, -1, GameState::GameOver},
      {VIDEO_PLACE::DEFAULT, 2, "", 100, 2, GameState::GameOver},
      {static_cast<VIDEO_PLACE>(42), 2, "", 100, 2, GameState::GameOver},
  };
  // The key video sets the count to 3 and does not add to it: 1 rises to 3, and 5 drops to 3. The
  // coin video adds 400, turning 100 into 500. The default place and an unknown value do nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(static_cast<int>(c.place)));
    CoreWorld w;
    Store().SetInt("coins", 100);
    w.Begin();
    Store().DeleteKey("coins");  // keep the snapshots to the keys the reward touches
    if (c.keysBefore >= 0) Store().SetInt("key_amount", c.keysBefore);
    w.gm->StartGame();
    // A lost run puts the game in the one state from which the revive reward can act; the other
    // places must leave that state as it is.
    w.gm->GameOver(false);
    // The coin event goes into the same journal, so its position after ui.PlayCoinEffect is
    // checked too.
    int id = GameManager::OnCoinsChange.Subscribe([&] { w.journal.push_back("coins.Changed"); });
    // The game over has just stored these keys. Removing them makes the snapshots print dashes, so
    // the expected strings depend on the key count alone.
    Store().DeleteKey("score");
    Store().DeleteKey("bestScore");
    Store().DeleteKey("level");
    std::size_t mark = w.journal.size();
    w.gm->OnVideoReward(c.place);
    // Removed inside the loop, because the listener refers to this round's world and the static
    // event would carry it into the next.
    GameManager::OnCoinsChange.Unsubscribe(id);
    EXPECT_EQ(w.Since(mark), c.calls);
    EXPECT_EQ(w.gm->Coins(), c.coinsAfter);
    // Coins granted are stored at once, before the labels show them.
    EXPECT_EQ(Store().HasKey("coins") ? Store().GetInt("coins", 0) : -1,
              c.coinsAfter == 100 ? -1 : c.coinsAfter);
    EXPECT_EQ(Store().HasKey("key_amount") ? Store().GetInt("key_amount", 0) : -1, c.keysAfter);
    EXPECT_EQ(w.gm->CurrentGameState(), c.state);
  }
}

TEST(Rewards, ReviveVideoAfterAWinOnlyLogs) {
  CoreWorld w;
  w.Begin();
  w.gm->StartGame();
  w.gm->GameOver(true);
  std::size_t mark = w.journal.size();
  w.gm->OnVideoReward(VIDEO_PLACE::REVIVE);
  // The log line comes even though the revive is refused; neither the player nor the panels are
  // touched.
  EXPECT_EQ(w.Since(mark), "ui.Log(看视频复活)");
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver);
}

TEST(Rewards, CoinGiftsBoxAndChestRefresh) {
  CoreWorld w;
  Store().SetInt("coins", 10);
  w.Begin();
  std::size_t mark = w.journal.size();
  w.gm->GotCoins(25);
  EXPECT_EQ(w.gm->Coins(), 35);
  // The gift plays its effect through the panel switcher and makes no other recorded call; 10 + 25
  // = 35 is in the store by the time it returns.
  EXPECT_EQ(w.Since(mark), "ui.PlayCoinEffect");
  EXPECT_EQ(Store().GetInt("coins", -1), 35) << "stored at once";

  mark = w.journal.size();
  w.gm->HideBox();
  // Both key displays are refreshed, the chest panel before the game-over screen, and the stored
  // values stay as they are.
  w.gm->UpdateRewardBox();
  EXPECT_EQ(w.Since(mark),
            "over.CloseBoxPanel chests.UpdateKeyAmount score=-,best=-,level=-,coins=35,keys=- "
            "over.UpdateKeyAmount score=-,best=-,level=-,coins=35,keys=-");
}

TEST(Rewards, TheAdServicesFindTheGameManagerByItsObjectsName) {
  CoreWorld w;
  w.Begin();
  // The name is spelled out here while CoreWorld uses kGameManagerObjectName, so changing the
  // constant alone makes this test fail.
  engine::SceneObject* found = w.runtime.Find("Game Manager");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Get<GameManager>(), w.gm);
}

}  // namespace
}  // namespace core_test
