// One key chest: what it shows, what opening it spends and grants, and the interstitial after every
// fifth chest of the program's run.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "tests/game/screens/RewardPanelWorld.h"

namespace chest_test {
namespace {

using spinward::RewardItemData;
using spinward::RewardType;

// Builds a reward in memory, without a file. A coin reward gets the icon "coin", any other type
// the icon named like its skin.
RewardItemData Reward(RewardType type, int amount, std::string skin = "") {
  RewardItemData reward;
  reward.rtype = type;
  reward.amount = amount;
  reward.skin = std::move(skin);
  // Reads reward.skin and not the parameter, which was moved from two lines above.
  reward.icon = type == RewardType::COIN ? "coin" : reward.skin;
  return reward;
}

// A single coin hides the whole amount frame, not just its text. The second SetItem on the same
// chest must show the frame again.
TEST(RewardItem, ShowsTheAmountFromTwoCoinsUp) {
  ChestWorld world;
  world.OpenChests();
  spinward::RewardItem& chest = world.Chest(0);
  chest.SetItem(Reward(RewardType::COIN, 1));
  EXPECT_FALSE(chest.frameAmount->ActiveSelf());
  chest.SetItem(Reward(RewardType::COIN, 250));
  EXPECT_TRUE(chest.frameAmount->ActiveSelf());
  EXPECT_EQ(chest.textAmount->text, "250");
}

// One press of a chest: the reward and keys before it, and what must be left, stored and reported
// after it.
struct OpenCase {
  const char* name;
  RewardItemData reward;
  int keys;
  int keysAfter;
  int coinsAfter;           // the game manager's and the stored coins (100 before)
  const char* unlockedKey;  // the stored unlock the chest must write, or null
  std::string journal;      // what the panel switcher and the game-over screen hear
};

TEST(RewardItem, OpeningSpendsAKeyAndGrantsTheReward) {
  const OpenCase cases[] = {
      {"a coin chest stores the new total at once", Reward(RewardType::COIN, 60), 3, 2, 160, nullptr,
       "ui.PlayCoinEffect over.UpdateKeyAmount"},
      {"a ring chest unlocks the ring", Reward(RewardType::RING, 1, "ring_2"), 1, 0, 100, "ring_2_unlocked",
       "over.UpdateKeyAmount"},
      {"a pipe chest unlocks the pipe", Reward(RewardType::PROP, 1, "pipe_4"), 5, 4, 100, "pipe_4_unlocked",
       "over.UpdateKeyAmount"},
      {"a skin not in the catalogue costs the key and grants nothing", Reward(RewardType::PROP, 1, "pipe_9"),
       2, 1, 100, nullptr, "over.UpdateKeyAmount"},
      {"without a key nothing happens", Reward(RewardType::COIN, 60), 0, 0, 100, nullptr, ""},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChestWorld world;
    // The panel opens with three keys in every case, and the case's own count is set only
    // afterwards. So a case without keys still starts from a normally opened panel.
    world.SetKeys(3);
    world.OpenChests();
    world.world->gm->SetCoins(100);
    // The stored total is set as well, so both totals start at 100 and a coin chest of 60 must
    // bring both to 160.
    ChestWorld::Store().SetInt("coins", 100);
    world.SetKeys(c.keys);
    spinward::RewardItem& chest = world.Chest(2);
    chest.SetItem(c.reward);
    // Marked after the setup, so the journal read below holds only what the press caused.
    const std::size_t mark = world.Mark();

    chest.touch->Click();
    EXPECT_EQ(world.Keys(), c.keysAfter);
    EXPECT_EQ(world.world->gm->Coins(), c.coinsAfter);
    EXPECT_EQ(ChestWorld::Store().GetInt("coins", 0), c.coinsAfter);
    // Both unlocks are read in every case, so a chest that unlocks the wrong skin, or unlocks one
    // beside its coins, is caught too.
    for (const char* skin : {"ring_2_unlocked", "pipe_4_unlocked"}) {
      const bool expected = c.unlockedKey && std::string(c.unlockedKey) == skin;
      EXPECT_EQ(ChestWorld::Store().GetInt(skin, 0), expected ? 1 : 0) << skin;
    }
    EXPECT_FALSE(ChestWorld::Store().HasKey("ring_selected")) << "a chest unlocks, it does not select";
    EXPECT_FALSE(ChestWorld::Store().HasKey("skin_selected"));
    const std::string heard = world.Since(mark, {"ui.", "over."});
    if (c.journal.empty()) {
      EXPECT_EQ(heard, "");
    } else {
      // Only the beginning is compared, which fixes the order (the coin effect before the key
      // update) and lets further entries follow.
      EXPECT_EQ(heard.substr(0, c.journal.size()), c.journal) << heard;
    }
    const bool opened = c.keys > 0;
    EXPECT_EQ(chest.isOpen, opened);
    EXPECT_EQ(chest.open->ActiveSelf(), opened);
    EXPECT_EQ(chest.close->ActiveSelf(), !opened);

    // An opened chest's press control went with its closed face: a second press grants nothing.
    const int keys = world.Keys();
    chest.touch->Click();
    // Without a key the chest stayed closed and its control remains, so the second press tells
    // something only about an opened chest.
    if (opened) {
      EXPECT_EQ(world.Keys(), keys);
    }
  }
}

TEST(RewardItem, EveryFifthChestOfTheRunBringsAnInterstitialHalfASecondLater) {
  ChestWorld world;
  // Exactly enough for the presses below: three, one and one up to the interstitial, then four
  // more.
  world.SetKeys(9);
  world.OpenChests();
  const std::size_t mark = world.Mark();
  for (std::size_t i = 0; i < 3; ++i) world.Chest(i).touch->Click();
  // A second visit to the panel: the count goes on.
  world.chests.root->SetActive(false);
  world.OpenChests();
  // The fourth chest of the run. Chest 0 can be pressed again because the new showing dealt it
  // closed.
  world.Chest(0).touch->Click();
  world.Frames(1.0f);
  EXPECT_EQ(world.Since(mark, {"ads."}), "");
  world.Chest(1).touch->Click();
  // The fifth press sets the count back at once, not when the interstitial shows half a second
  // later.
  EXPECT_EQ(spinward::RewardItem::openTimes, 0);
  // 0.45 s and then 0.1 s enclose the half second: nothing at 0.45, the interstitial by 0.55.
  world.Frames(0.45f);
  EXPECT_EQ(world.Since(mark, {"ads."}), "");
  world.Frames(0.1f);
  EXPECT_EQ(world.Since(mark, {"ads."}), "ads.Interstitial");
  // The count starts again: four more bring none.
  for (std::size_t i = 2; i < 6; ++i) world.Chest(i).touch->Click();
  world.Frames(1.0f);
  EXPECT_EQ(world.Since(mark, {"ads."}), "ads.Interstitial");
}

// Six presses take the count past five to 6, so without ad services it is not set back.
// RewardItem::openTimes is static, and the exact 6 needs it to be zero when this world starts.
TEST(RewardItem, WithoutAdServicesTheCountGrowsAndNothingIsScheduled) {
  ChestWorld world({9, false});
  world.SetKeys(9);
  world.OpenChests();
  for (std::size_t i = 0; i < 6; ++i) world.Chest(i).touch->Click();
  EXPECT_EQ(spinward::RewardItem::openTimes, 6);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(world.Chest(i).IsInvoking("ShowInterstitial"));
}

}  // namespace
}  // namespace chest_test
