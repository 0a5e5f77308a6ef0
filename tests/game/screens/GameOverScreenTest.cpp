// The game-over screen against a real game manager: the prop box's pacing, the result, the key row,
// the skin offer and the key pick-up during a run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopType.h"
#include "tests/game/screens/ScreenWorld.h"

namespace {

using screens_test::GameState;
using screens_test::ScreenWorld;
using screens_test::Store;
using spinward::GameManager;
using spinward::UIGameOver;

// Ends a started run as won or lost at `progress`, as the cutter would.
void EndRun(ScreenWorld& world, bool won, float progress = 0.0f) {
  world.gm->StartGame();
  world.gm->SetProgressFill(progress);  // read in the same frame, before the next progress step
  // No frame is stepped here, so callers see the screen just as GameOver leaves it.
  world.gm->GameOver(won);
}

TEST(GameOverScreen, ThePropBoxComesAfterSixPlaysForSureAndAfterFourOrFiveOneTimeInThree) {
  struct Case {
    int since;  // playTimes - boxRecord
    bool draws;
    bool dueWithoutDraw;
  };
  // Fewer than 4 plays since the last box give none, 4 or 5 leave it to a draw, and from 6 on it
  // is certain.
  for (const Case& c : {Case{0, false, false}, Case{3, false, false}, Case{4, true, false},
                        Case{5, true, false}, Case{6, false, true}, Case{40, false, true}}) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE("since " + std::to_string(c.since) + ", seed " + std::to_string(seed));
      engine::Random::Seed(seed);
      // The && skips the draw for rows that expect none. There after is the generator's first
      // value, while for 4 or 5 plays it is the second, so a needless or missing draw in BoxDue
      // shows up.
      const bool drawnZero = c.draws && engine::Random::Range(0, 3) == 0;
      const std::uint32_t after = engine::Random::NextBits();
      engine::Random::Seed(seed);
      // Counts start from 100 to show that the difference matters and not the play count itself:
      // 106 against 100 is due, 103 against 100 is not.
      const bool due = UIGameOver::BoxDue(100 + c.since, 100);
      EXPECT_EQ(engine::Random::NextBits(), after) << "one draw exactly when 4 or 5 plays passed";
      EXPECT_EQ(due, c.dueWithoutDraw || drawnZero);
    }
  }
}

TEST(GameOverScreen, AWinWithTheBoxDueCoversTheResultAndRecordsThePlayCount) {
  ScreenWorld world;
  // A static counter, so the test sets it outright. The game over raises it to 6, and 6 less a
  // record of 0 makes the box certain without a draw.
  GameManager::playTimes = 5;  // this game over is the sixth; no box yet in this program run
  EndRun(world, true);
  EXPECT_TRUE(world.Active("boxPanel"));
  EXPECT_FALSE(world.Active("result"));
  // The count is recorded when the box shows. From 6, the next box can come at play 10 at the
  // earliest.
  EXPECT_EQ(UIGameOver::boxRecord, 6);
  // The box ends through the game manager, and the result names the level just won, though the
  // game manager has advanced it meanwhile.
  world.gm->HideBox();
  EXPECT_FALSE(world.Active("boxPanel"));
  EXPECT_TRUE(world.Active("result"));
  EXPECT_EQ(world.gm->Level(), 2);
  EXPECT_EQ(world.Text("over.levelText"), "LEVEL 1");
}

TEST(GameOverScreen, ALossNeverBringsTheBoxAndDrawsNothing) {
  ScreenWorld world;
  // Enough plays to make the box certain after a win, so its absence here comes from the loss.
  GameManager::playTimes = 20;
  engine::Random::Seed(3);
  const std::uint32_t next = engine::Random::NextBits();
  engine::Random::Seed(3);
  EndRun(world, false, 0.379f);
  // The generator is where a fresh seed leaves it: a loss does not even make the draw.
  EXPECT_EQ(engine::Random::NextBits(), next);
  EXPECT_FALSE(world.Active("boxPanel"));
  EXPECT_EQ(UIGameOver::boxRecord, 0);
}

TEST(GameOverScreen, TheResultShowsTheRunsNumbers) {
  struct Case {
    bool won;
    float progress;
    const char* cleared;  // the loss line, or null after a win
  };
  // The percentage is cut down, not rounded, so 0.379 reads 37%, and progress above 1 is held at
  // 100%.
  for (const Case& c : {Case{true, 1.0f, nullptr}, Case{false, 0.379f, "37% CLEARED"},
                        Case{false, 1.04f, "100% CLEARED"}, Case{false, 0.0f, "0% CLEARED"}}) {
    SCOPED_TRACE(c.progress);
    ScreenWorld world;
    // Higher than the score of 50 set below, so the best score stays at 90.
    Store().SetInt("bestScore", 90);
    world.gm->StartGame();
    world.gm->SetScore(50);  // from 0: 16 coins
    world.gm->SetProgressFill(c.progress);
    world.gm->GameOver(c.won);
    EXPECT_EQ(world.Text("over.levelText"), "LEVEL 1") << "the level just played";
    EXPECT_EQ(world.Text("over.scoreText"), "50");
    EXPECT_EQ(world.Text("over.bestScoreText"), "BEST 90");
    EXPECT_EQ(world.Active("won"), c.won);
    EXPECT_EQ(world.Active("lost"), !c.won);
    if (c.won) {
      EXPECT_EQ(world.Text("rewardText"), "16");
    } else {
      EXPECT_EQ(world.Text("percentsCompleteText"), c.cleared);
    }
    // Checked for wins and losses alike: the key row belongs to both results.
    EXPECT_TRUE(world.Active("keyRoot"));
  }
}

TEST(GameOverScreen, TheKeyRowLightsTheKeysHeldAndOpensTheChestsFromThree) {
  struct Case {
    int held;
    int lit;
    bool chests;
  };
  // The row has three lights, so five keys still light three, and three is also the count that
  // opens the chests.
  for (const Case& c : {Case{0, 0, false}, Case{2, 2, false}, Case{3, 3, true}, Case{5, 3, true}}) {
    SCOPED_TRACE(c.held);
    ScreenWorld world;
    // Stored before the run ends, because the screen takes the count from the store when it shows.
    Store().SetInt("key_amount", c.held);
    EndRun(world, true);
    EXPECT_EQ(world.KeysOn(), c.lit);
    EXPECT_EQ(world.Active("box"), c.chests);
    EXPECT_EQ(world.Active("rewardRoot"), !c.chests) << "the coin offer comes when the chests do not";
    EXPECT_FALSE(world.Active("noThanks"));
    // The delayed claim is scheduled only along with the coin offer; with the chests on show there
    // is nothing to decline.
    EXPECT_EQ(world.over->IsInvoking("NoThanks"), !c.chests);
    if (!c.chests) {
      world.Seconds(3.0f);
      // One more frame, as the summed frame times may fall just short of 3 s.
      world.Frame();
      EXPECT_TRUE(world.Active("noThanks")) << "the single claim shows 3 s late";
    }
  }
}

TEST(GameOverScreen, BackFromTheChestsWithFewerThanThreeKeysTheCoinOfferShows) {
  ScreenWorld world;
  Store().SetInt("key_amount", 3);
  EndRun(world, true);
  world.over->OpenRewardPanel();
  EXPECT_TRUE(world.Active("reward"));
  EXPECT_FALSE(world.Active("result"));
  // Stands in for three keys spent on chests. Closing the panel reads the count again, so the
  // result now shows the coin offer in place of the chests.
  Store().SetInt("key_amount", 0);
  world.over->CloseRewardPanel();
  EXPECT_FALSE(world.Active("reward"));
  EXPECT_TRUE(world.Active("result"));
  EXPECT_FALSE(world.Active("box"));
  EXPECT_TRUE(world.Active("rewardRoot"));
}

TEST(GameOverScreen, TheSkinOfferDrawsFromLockedAffordablePipesAndRingsAlike) {
  // Shipped prices: pipe_2 100, ring_2 150, pipe_3 250 (the cheapest locked ones).
  struct Case {
    int coins;
    std::vector<std::string> offered;  // what the draw can give, in the candidate order
  };
  // A price equal to the coins held counts as affordable. Candidates are listed pipes first and
  // not by price: with 250 coins pipe_3 at 250 comes before ring_2 at 150.
  for (const Case& c : {Case{99, {}}, Case{100, {"pipe_2"}}, Case{200, {"pipe_2", "ring_2"}},
                        Case{250, {"pipe_2", "pipe_3", "ring_2"}}}) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::to_string(c.coins) + " coins, seed " + std::to_string(seed));
      ScreenWorld world;
      world.gm->SetCoins(c.coins);
      EndRun(world, false);
      engine::Random::Seed(seed);
      // Foretells the screen's single draw over the candidates. With an empty list it makes none,
      // as there is nothing to choose from.
      const std::size_t index =
          c.offered.empty()
              ? 0
              : static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(c.offered.size())));
      // Seeded again, so that RewardOnce gets the same draw as the one just made.
      engine::Random::Seed(seed);
      world.over->RewardOnce();  // a loss pays nothing
      world.Frame();
      if (c.offered.empty()) {
        EXPECT_EQ(world.runtime.ActiveScene().Objects().front()->Name(), "Next Attempt")
            << "nothing to buy: the next run at once";
        // The scene has been replaced, so the checks below, which read the old screen, must not
        // run.
        continue;
      }
      // Stops here when nothing is offered, because the name is read through this value next.
      ASSERT_TRUE(world.over->unlockData);
      EXPECT_EQ(world.over->unlockData->name, c.offered[index]);
      EXPECT_EQ(world.over->unlockItem->shopType, spinward::TypeOfEntry(c.offered[index]));
      EXPECT_EQ(world.over->unlockItem->Item()->name, c.offered[index]);
      EXPECT_TRUE(world.over->unlockItem->Owner().ActiveSelf());
      EXPECT_FALSE(world.Active("rewardRoot"));
      EXPECT_FALSE(world.Active("next"));
      // The way on stays hidden at first and is due later through this delayed call, which leaves
      // the offer on its own for a while.
      EXPECT_TRUE(world.over->IsInvoking("ShowNext"));
    }
  }
}

TEST(GameOverScreen, BuyingTheOfferPaysUnlocksSelectsAndStartsTheNextRun) {
  ScreenWorld world;
  // The score is left at 0, so the win adds no coins and the balance afterwards is 420 less the
  // price.
  world.gm->SetCoins(420);
  EndRun(world, true);
  engine::Random::Seed(2);
  world.over->RewardOnce();
  ASSERT_TRUE(world.over->unlockData);
  // Name and price are copied before the click, because the purchase leads to a scene switch that
  // takes the offer with it.
  const std::string name = world.over->unlockData->name;
  const int price = world.over->unlockData->price;
  world.over->ClickUnlockItem();
  EXPECT_EQ(world.gm->Coins(), 420 - price);
  EXPECT_EQ(Store().GetInt(name + "_unlocked", 0), 1);
  EXPECT_EQ(
      Store().GetString(
          spinward::TypeOfEntry(name) == spinward::ShopType::RING ? "ring_selected" : "skin_selected", ""),
      name)
      << "stored before the scene switch at the end of the frame";
  // The switch happens in this frame, so the new scene can be seen only after it.
  world.Frame();
  EXPECT_EQ(world.runtime.ActiveScene().Objects().front()->Name(), "Next Attempt");
  // The default of -1 tells a balance that was not stored from one of zero.
  EXPECT_EQ(Store().GetInt("coins", -1), 420 - price);
}

TEST(GameOverScreen, AKeyPickedUpDuringARunShowsTheOldCountUntilTheAnimationEndsThenHides) {
  ScreenWorld world;
  Store().SetInt("key_amount", 1);
  world.gm->StartGame();
  world.gm->GotOneKey();
  // The store has the new key at once; only the row lags behind until the animation ends.
  EXPECT_EQ(Store().GetInt("key_amount", 0), 2);
  EXPECT_TRUE(world.Active("keyRoot"));
  EXPECT_TRUE(world.Active("pickup"));
  EXPECT_EQ(world.KeysOn(), 1) << "the old count while the key flies in";
  world.Seconds(ScreenWorld::kPickupSeconds + 0.1f);
  EXPECT_FALSE(world.Active("pickup"));
  EXPECT_EQ(world.KeysOn(), 2) << "the new count at the animation's end";
  // With the 0.1 s above, 1.9 s since the animation's end, so the row still shows; 0.3 s more
  // makes 2.2 s, past the 2 s limit.
  world.Seconds(1.8f);
  EXPECT_TRUE(world.Active("keyRoot"));
  world.Seconds(0.3f);
  EXPECT_FALSE(world.Active("keyRoot")) << "hidden again 2 s after, the screen being hidden";
  world.gm->GameOver(false);
  EXPECT_TRUE(world.Active("keyRoot"));
  // The row hidden by the timer comes back with the screen and lights both stored keys.
  EXPECT_EQ(world.KeysOn(), 2);
}

TEST(GameOverScreen, TheBannerShowsWithTheScreenAndTheKeyCounterHidesWithIt) {
  ScreenWorld world;
  EndRun(world, false);
  // The whole history is compared, so a second request for the banner would fail too.
  EXPECT_EQ(world.ads->banners, (std::vector<bool>{true}));
  world.gm->Revive();
  // Revive takes the screen away, which adds one hide request after the show.
  EXPECT_EQ(world.ads->banners, (std::vector<bool>{true, false}));
  EXPECT_FALSE(world.Active("keyRoot"));
}

}  // namespace
