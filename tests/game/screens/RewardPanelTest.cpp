// The key chest panel: dealing with fixed draws, the key row's branches, the video for keys.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/ads/VideoPlace.h"
#include "game/shop/SkinIcons.h"
#include "tests/game/screens/RewardPanelWorld.h"

namespace chest_test {
namespace {

using spinward::RewardItemData;
using spinward::RewardType;

// The dealing draws for `n` candidates: one index from [0, m - 1) per chest, m the candidates left
// (none is drawn for the last one). Returns the first index drawn.
int DealDraws(int n) {
  // Indices are never negative, so -1 marks that nothing has been drawn yet and only the first
  // result is kept.
  int first = -1;
  // For nine candidates the ranges are [0, 8), [0, 7) and so on. The upper end is exclusive, so
  // the last candidate in the list cannot be drawn while others remain, and it ends up in the last
  // chest.
  for (int m = n; m >= 1; --m) {
    const int index = Draw(0, m - 1);
    if (first < 0) first = index;
  }
  return first;
}

// One deal: the skins owned and the coin files present, the draws to force, and the outcome that
// follows from them.
struct DealCase {
  const char* name;
  std::vector<const char*> owned;  // besides pipe_1 and ring_1
  int coinRewards;
  // The draws the deal must make, returning whether they are the ones this case fixes.
  std::function<bool()> draws;
  std::optional<std::string> skin;  // the skin on offer, if any
  RewardType skinType = RewardType::COIN;
  int coinsDealt;          // coin rewards dealt: coins_01 ... coins_<coinsDealt>
  std::string firstChest;  // the reward name in the first chest
};

// Forces each branch of the deal with a chosen seed. The order of draws is part of what is tested:
// first the family, only if both have locked skins; then 0 to 99, where below 30 offers a skin;
// then the index within the family, only if more than one skin is locked; last the draws that deal
// the chests.
TEST(RewardPanel, DealsByTheDrawsInTheirOrder) {
  // The first deal index names the first chest. Without a skin the candidates are the coin
  // rewards, so index 3 gives coins_04. With one the skin stands at index 0 and the coins follow,
  // so index 7 gives coins_07 and index 0 the skin's template, ring or prop. The index within a
  // family leaves out its last locked skin: with pipe_2 to pipe_4 locked it is drawn from 0 and 1,
  // and 1 gives pipe_3.
  const DealCase cases[] = {
      {"every skin owned: no skin, nine coins, the top prize last",
       {"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"},
       9,
       [] { return DealDraws(9) == 3; },
       std::nullopt,
       RewardType::COIN,
       9,
       "coins_04"},
      {"only rings locked: no family draw, the ring family",
       {"pipe_2", "pipe_3", "pipe_4"},
       9,
       [] { return Draw(0, 100) == 29 && Draw(0, 1) == 0 && DealDraws(9) == 0; },
       "ring_2",
       RewardType::RING,
       8,
       "ring"},
      {"only pipes locked: the pipe family, never the last pipe",
       {"ring_2", "ring_3"},
       9,
       [] { return Draw(0, 100) == 0 && Draw(0, 2) == 1 && DealDraws(9) == 7; },
       "pipe_3",
       RewardType::PROP,
       8,
       "coins_07"},
      {"both families locked, family draw 1: pipes",
       {},
       9,
       [] { return Draw(0, 2) == 1 && Draw(0, 100) < 30 && Draw(0, 2) == 0 && DealDraws(9) == 0; },
       "pipe_2",
       RewardType::PROP,
       8,
       "prop"},
      {"both families locked, family draw 0: rings",
       {},
       9,
       [] { return Draw(0, 2) == 0 && Draw(0, 100) < 30 && Draw(0, 1) == 0 && DealDraws(9) == 1; },
       "ring_2",
       RewardType::RING,
       8,
       "coins_01"},
      {"the three-in-ten draw at 30: no skin, no index draw",
       {},
       9,
       [] { return Draw(0, 2) == 1 && Draw(0, 100) == 30 && DealDraws(9) == 0; },
       std::nullopt,
       RewardType::COIN,
       9,
       "coins_01"},
      {"a family with one locked skin offers it without an index draw",
       {"pipe_2", "pipe_3", "pipe_4", "ring_2"},
       9,
       [] { return Draw(0, 100) == 5 && DealDraws(9) == 0; },
       "ring_3",
       RewardType::RING,
       8,
       "ring"},
      {"twelve coin rewards, no skin: the first nine listed",
       {"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"},
       12,
       [] { return DealDraws(9) == 7; },
       std::nullopt,
       RewardType::COIN,
       9,
       "coins_08"},
      {"twelve coin rewards and a skin: the skin and the first eight",
       {"pipe_2", "pipe_3", "pipe_4", "ring_2"},
       12,
       [] { return Draw(0, 100) == 0 && DealDraws(9) == 2; },
       "ring_3",
       RewardType::RING,
       8,
       "coins_02"},
  };
  for (const DealCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChestWorld world({c.coinRewards});
    world.Own(c.owned);
    world.SetKeys(3);
    // Looks for a seed under which the case's draws come out as written. The conditions are joined
    // by &&, so a seed that misses one stops drawing there, and only a matching seed runs through
    // the full sequence.
    const FixedDraws fixed = SeedWhere(c.draws);
    // Seeded right before the panel opens, so that nothing in the setup can use up draws meant for
    // the deal.
    engine::Random::Seed(fixed.seed);
    world.OpenChests();
    // The generator's next value shows its position: one draw too many or too few in the deal
    // would give another value. This has to be read before anything else draws.
    EXPECT_EQ(engine::Random::NextBits(), fixed.after) << "the deal made other draws than the case's";

    const std::vector<RewardItemData>& deal = world.Panel().itemDatas;
    // Stops the case here on a wrong size, because front() and back() below need entries.
    ASSERT_EQ(deal.size(), 9u);
    std::vector<std::string> coins;
    const RewardItemData* skin = nullptr;
    for (const RewardItemData& reward : deal) {
      if (reward.rtype == RewardType::COIN) {
        coins.push_back(reward.name);
      } else {
        EXPECT_EQ(skin, nullptr) << "two skins in one deal";
        skin = &reward;
      }
    }
    // The deal's order depends on the draws, so the names are sorted to compare which coins were
    // dealt. The two-digit numbers make text order the same as number order.
    std::sort(coins.begin(), coins.end());
    std::vector<std::string> expectedCoins;
    for (int i = 1; i <= c.coinsDealt; ++i) expectedCoins.push_back(CoinName(i));
    EXPECT_EQ(coins, expectedCoins);
    EXPECT_EQ(deal.front().name, c.firstChest);

    const engine::Image& best = *world.Panel().bestIcon;
    if (c.skin) {
      // An assertion and not an expectation, since the lines below dereference the pointer.
      ASSERT_NE(skin, nullptr);
      EXPECT_EQ(skin->skin, *c.skin);
      EXPECT_EQ(skin->rtype, c.skinType);
      EXPECT_EQ(skin->icon, *c.skin) << "the skin's icon replaces the template's";
      EXPECT_EQ(best.sprite, spinward::SkinIcon(*c.skin)) << "the skin is the top prize";
    } else {
      EXPECT_EQ(skin, nullptr);
      // This holds with twelve coin files too, because only the first nine become candidates.
      EXPECT_EQ(deal.back().name, CoinName(9)) << "without a skin the last candidate is dealt last";
      EXPECT_EQ(best.sprite, engine::sprites::Coin());
    }
    // Chest i shows entry i, closed.
    for (std::size_t i = 0; i < deal.size(); ++i) {
      EXPECT_EQ(world.Chest(i).Item().name, deal[i].name);
      EXPECT_FALSE(world.Chest(i).isOpen);
      EXPECT_TRUE(world.Chest(i).close->ActiveSelf());
      EXPECT_FALSE(world.Chest(i).open->ActiveSelf());
    }
  }
}

// With every skin owned the candidates are coins alone, and the dealing draws never reach the last
// one. Forty seeds check this as a rule, where the cases above fix single draws.
TEST(RewardPanel, TheLastCoinRewardEndsInTheLastChestWhateverTheDraws) {
  ChestWorld world;
  world.Own({"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"});
  world.SetKeys(3);
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    // The panel deals when it is enabled, so it has to be hidden first or OpenChests would not
    // start a new deal.
    world.chests.root->SetActive(false);
    world.OpenChests();
    EXPECT_EQ(world.Chest(8).Item().name, "coins_09") << "seed " << seed;
  }
}

TEST(RewardPanel, EveryEnablingDealsAfresh) {
  ChestWorld world;
  world.SetKeys(3);
  world.OpenChests();
  // Opens a chest first, so that the new deal has an open state to clear.
  world.Chest(0).touch->Click();
  ASSERT_TRUE(world.Chest(0).isOpen);
  world.chests.root->SetActive(false);
  world.OpenChests();
  EXPECT_FALSE(world.Chest(0).isOpen);
  EXPECT_TRUE(world.Chest(0).close->ActiveSelf());
}

// The panel deals from the reward and skin files at every showing: they are read once, and again
// only when one of them was written, and a broken one is named at every deal.
TEST(RewardPanel, ADealReadsNoFileUntilOneChanges) {
  ChestWorld world;
  // Deals once and returns how many documents that read. The panel is hidden before the counter is
  // taken, so only the showing itself is measured.
  auto deal = [&] {
    world.chests.root->SetActive(false);
    const unsigned long long before = engine::Assets::DocumentsRead();
    world.OpenChests();
    return engine::Assets::DocumentsRead() - before;
  };
  // Sorted ascending, so back() is the largest amount dealt.
  auto amounts = [&] {
    std::vector<int> out;
    for (const RewardItemData& item : world.Panel().itemDatas) out.push_back(item.amount);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The first deal may have to read the files, so its count is ignored.
  deal();
  EXPECT_EQ(deal(), 0u) << "a second deal";
  EXPECT_EQ(deal(), 0u) << "a third deal";
  ASSERT_EQ(amounts().back(), 90);

  world.Write("Rewards/coins_09.json", R"({"rtype": "COIN", "amount": 9000, "icon": "coin"})");
  // Eleven is the whole folder, nine coin files and two templates: one written file makes all of
  // them be read again.
  EXPECT_EQ(deal(), 11u) << "the folder read again once a file of it was written";
  EXPECT_EQ(amounts().back(), 9000);
  EXPECT_EQ(deal(), 0u);

  world.Write("Rewards/coins_09.json", R"({"rtype": "COIN", "amount": 0, "icon": "coin"})");
  // The second round follows no write, and the log is cleared each time. The error must therefore
  // be reported again by a deal whose files have not changed.
  for (int i = 0; i < 2; ++i) {
    world.world->log.Clear();
    deal();
    EXPECT_TRUE(world.world->log.Contains("Rewards/coins_09.json: field 'amount'", engine::LogLevel::Error))
        << "deal " << i;
    // With coins_09 left out, the largest amount is that of coins_08.
    EXPECT_EQ(amounts().back(), 80) << "the broken file is left out, the others dealt";
  }
}

// Seven coin files and no locked skin leave seven rewards. Chests 0 to 6 are filled, and 7 and 8
// are hidden as whole objects instead of showing an empty chest.
TEST(RewardPanel, TooFewRewardsForTheChestsHidesTheChestsLeftOver) {
  ChestWorld world({7});
  world.Own({"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"});
  world.SetKeys(3);
  world.OpenChests();
  EXPECT_EQ(world.Panel().itemDatas.size(), 7u);
  EXPECT_TRUE(world.Chest(6).Owner().ActiveSelf());
  EXPECT_FALSE(world.Chest(7).Owner().ActiveSelf());
  EXPECT_FALSE(world.Chest(8).Owner().ActiveSelf());
  EXPECT_TRUE(world.world->log.Contains("7 rewards dealt for 9 chests", engine::LogLevel::Error));
}

// The keys and open chests before UpdateKeyAmount, and which parts of the panel must show right
// after it and 3 s later.
struct KeyRowCase {
  const char* name;
  int keys;
  int openChests;  // of the nine, marked open before the row is updated
  int slotsOn;     // checked while the row shows
  bool video;
  bool keyRoot;
  bool declineAtOnce;
  bool declineAfter3s;
};

TEST(RewardPanel, KeyRowBranches) {
  const KeyRowCase cases[] = {
      {"three keys", 3, 0, 3, false, true, false, false},
      {"one key", 1, 5, 1, false, true, false, false},
      {"five keys light every slot", 5, 0, 3, false, true, false, false},
      {"no key, a chest closed: the video, the decline 3 s later", 0, 8, 0, true, false, false, true},
      {"no key, every chest open: no video, the decline at once", 0, 9, 0, false, false, true, true},
      {"a negative count reads as no key", -2, 3, 0, true, false, false, true},
  };
  for (const KeyRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChestWorld world;
    // Opened with three keys, so that the opening takes the plain branch. The case's count is set
    // afterwards, and the explicit UpdateKeyAmount below takes the branch under test.
    world.SetKeys(3);
    world.OpenChests();
    world.SetKeys(c.keys);
    // The flag is set directly and not by a press, which would spend keys and grant rewards.
    for (int i = 0; i < c.openChests; ++i) world.Chest(static_cast<std::size_t>(i)).isOpen = true;
    world.Panel().UpdateKeyAmount();
    // The slots are counted only while the row shows. Five keys still light three, as there are no
    // more slots.
    if (c.keyRoot) {
      int on = 0;
      for (const auto& slot : world.Panel().keys) on += slot->IsOn() ? 1 : 0;
      EXPECT_EQ(on, c.slotsOn);
    }
    EXPECT_EQ(world.Panel().buttonVideo->ActiveSelf(), c.video);
    EXPECT_EQ(world.Panel().keyRoot->ActiveSelf(), c.keyRoot);
    EXPECT_EQ(world.Panel().noThanks->ActiveSelf(), c.declineAtOnce);
    // 2.9 s and then 0.2 s enclose the 3 s delay: the decline must be unchanged just before it and
    // in its final state just after.
    world.Frames(2.9f);
    EXPECT_EQ(world.Panel().noThanks->ActiveSelf(), c.declineAtOnce);
    world.Frames(0.2f);
    EXPECT_EQ(world.Panel().noThanks->ActiveSelf(), c.declineAfter3s);
  }
}

TEST(RewardPanel, TheKeysVideoBringsTheRowBackAndWithdrawsThePendingDecline) {
  ChestWorld world;
  world.SetKeys(1);
  world.OpenChests();
  // Spending the last key switches the row to the video button and starts the 3 s wait for the
  // decline.
  world.Chest(4).touch->Click();  // the last key
  EXPECT_EQ(world.Keys(), 0);
  EXPECT_TRUE(world.Panel().buttonVideo->ActiveSelf());

  const std::size_t mark = world.Mark();
  world.chests.root->FindChild("Video Keys")->Get<engine::Button>()->Click();
  EXPECT_EQ(world.Since(mark, {"ads."}),
            "ads.Video(" + std::to_string(static_cast<int>(spinward::VIDEO_PLACE::KEYS)) + ")");

  world.Frames(1.0f);
  // The button only asks for the video; the test reports the finished video itself. The reward
  // brings the keys from 0 to 3.
  world.world->gm->OnVideoReward(spinward::VIDEO_PLACE::KEYS);
  EXPECT_EQ(world.Keys(), 3);
  EXPECT_TRUE(world.Panel().keyRoot->ActiveSelf());
  EXPECT_FALSE(world.Panel().buttonVideo->ActiveSelf());
  // With the second above this makes 4 s since the last key was spent, past the 3 s at which a
  // decline still pending would have shown.
  world.Frames(3.0f);
  EXPECT_FALSE(world.Panel().noThanks->ActiveSelf()) << "the pending decline was cancelled";
  EXPECT_FALSE(world.Chest(0).isOpen) << "keys from the video do not redeal";
  EXPECT_TRUE(world.Chest(4).isOpen);
}

TEST(RewardPanel, ThreeKeysAndTwoVideosOpenAllNineChests) {
  ChestWorld world;
  world.SetKeys(3);
  world.OpenChests();
  engine::Button& video = *world.chests.root->FindChild("Video Keys")->Get<engine::Button>();
  // Runs on across the visits, so the presses take chests 0 to 2, 3 to 5 and 6 to 8, each once.
  std::size_t next = 0;
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE("keys " + std::to_string(visit + 1));
    for (int key = 0; key < 3; ++key) world.Chest(next++).touch->Click();
    EXPECT_EQ(world.Keys(), 0);
    // After the third set all nine chests are open and no video is on offer, so only the first two
    // sets are followed by one.
    if (next < 9) {
      EXPECT_TRUE(world.Panel().buttonVideo->ActiveSelf());
      video.Click();
      world.world->gm->OnVideoReward(spinward::VIDEO_PLACE::KEYS);
    }
  }
  for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(world.Chest(i).isOpen) << i;
  EXPECT_FALSE(world.Panel().buttonVideo->ActiveSelf());
  EXPECT_TRUE(world.Panel().noThanks->ActiveSelf()) << "every chest open: the decline at once";
  int coins = 0;
  // 10 + 20 and so on up to 90 makes 450, the total of a deal of nine coin rewards. A skin in the
  // deal would take the place of coins_09 and its 90.
  for (int i = 1; i <= 9; ++i) coins += 10 * i;
  EXPECT_EQ(ChestWorld::Store().GetInt("coins", 0), coins) << "every coin chest, stored";
}

TEST(RewardPanel, WithoutAdServicesTheVideoDoesNothingAndTheDeclineStillShows) {
  ChestWorld world({9, false});
  // Opening with no keys goes straight to the video branch, and the wait for the decline starts
  // with the opening.
  world.SetKeys(0);
  world.OpenChests();
  const std::size_t mark = world.Mark();
  world.Panel().PlayVideoAd();
  // Read without a prefix filter, so an entry of any kind after the mark would fail, not just one
  // from the ads.
  EXPECT_EQ(world.Since(mark), "");
  // Just past the 3 s delay: the decline does not depend on ad services, so the player can still
  // leave the panel.
  world.Frames(3.1f);
  EXPECT_TRUE(world.Panel().noThanks->ActiveSelf());
}

}  // namespace
}  // namespace chest_test
