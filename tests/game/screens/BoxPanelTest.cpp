// The prop box: its prize by draw, and the panel's flow from closed to collected or declined.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ads/VideoPlace.h"
#include "game/screens/BoxPanel.h"
#include "game/shop/ShopItem.h"
#include "tests/game/screens/RewardPanelWorld.h"

namespace chest_test {
namespace {

// Runs the prop box panel in a ChestWorld and judges it by coins, stored settings, active objects
// and the calls the world records. To fix a random prize, a test looks for a seed whose draws fit
// the case, seeds the generator with it and then calls Open. The flow tests activate the panel's
// root, step frames past its delays, click buttons found by path, and compare the calls recorded
// since a mark.
spinward::BoxPanel& Box(ChestWorld& world) {
  return *world.box.panel;
}

// Walks down from root one child name at a time: "Closed/Open" finds "Closed", then "Open" inside
// it. The path must exist and end at an object that has a Button.
engine::Button& Control(engine::SceneObject& root, const char* path) {
  engine::SceneObject* object = &root;
  std::string rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    object = object->FindChild(rest.substr(0, slash));
    EXPECT_NE(object, nullptr) << path;
    // The last name has no slash, so slash is npos. Without this test npos + 1 would wrap to 0,
    // substr would return the same name again, and the loop would not end.
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  return *object->Get<engine::Button>();
}

struct PrizeCase {
  const char* name;
  bool skinsLocked;
  int range;  // the prize draw's range: 800 without a locked skin, 1000 with
  int draw;
  int coins;  // coins gained; 0 for a skin
};

TEST(BoxPanel, ThePrizeFollowsTheDraw) {
  // Draws below 500 give 500 coins, 500 to 799 give 400, and 800 or more give a skin. With every
  // skin owned the range is 800, so the highest draw is 799 and the skin share cannot be reached.
  const PrizeCase cases[] = {
      {"every skin owned, 499 of 800: 500 coins", false, 800, 499, 500},
      {"every skin owned, 500 of 800: 400 coins", false, 800, 500, 400},
      {"skins locked, 499: 500 coins", true, 1000, 499, 500},
      {"skins locked, 500: 400 coins", true, 1000, 500, 400},
      {"skins locked, 799: 400 coins", true, 1000, 799, 400},
      {"skins locked, 800: a skin", true, 1000, 800, 0},
  };
  for (const PrizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChestWorld world;
    // These five are the skins a new world has locked; owning them leaves none to win and narrows
    // the draw to 800.
    if (!c.skinsLocked) world.Own({"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"});
    world.box.root->SetActive(true);
    world.world->gm->SetCoins(1000);
    // The lambda must make the same draws in the same order as Open, the skin index included,
    // because fixed.after is compared with the generator's next value once Open has run.
    const FixedDraws fixed = SeedWhere([&] {
      if (Draw(0, c.range) != c.draw) return false;
      if (c.coins == 0) Draw(0, 5);  // the skin's index among the five locked ones
      return true;
    });
    engine::Random::Seed(fixed.seed);
    Box(world).Open();
    EXPECT_EQ(engine::Random::NextBits(), fixed.after) << "the prize made other draws than the case's";
    EXPECT_EQ(world.world->gm->Coins(), 1000 + c.coins);
    EXPECT_EQ(ChestWorld::Store().GetInt("coins", 0), 1000 + c.coins) << "a prize shown is a prize stored";
    // Exactly one of the two is shown: the coin text for draws below 800, the skin cell otherwise.
    EXPECT_EQ(Box(world).textCoin->Owner().ActiveSelf(), c.coins > 0);
    EXPECT_EQ(Box(world).propItem->Owner().ActiveSelf(), c.coins == 0);
  }
}

TEST(BoxPanel, ASkinPrizeIsAnyLockedSkinUnlockedAndSelectedAtOnce) {
  // Locked, in the prize's order: pipe_2, pipe_3, pipe_4, then ring_2, ring_3.
  struct Case {
    int index;
    const char* skin;
    const char* selectedKey;
    bool cutterUpdated;
  };
  // Indices 0 to 2 fall on pipes and 3 to 4 on rings. The two kinds are stored under different
  // keys, and a ring also makes the player update its cutter.
  const Case cases[] = {{0, "pipe_2", "skin_selected", false},
                        {2, "pipe_4", "skin_selected", false},
                        {3, "ring_2", "ring_selected", true},
                        {4, "ring_3", "ring_selected", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    ChestWorld world;
    world.box.root->SetActive(true);
    // The && makes the index draw only after the first draw has reached 800, which is the order
    // Open follows.
    const FixedDraws fixed = SeedWhere([&] { return Draw(0, 1000) >= 800 && Draw(0, 5) == c.index; });
    // Marked after activation, so player calls made while the panel was starting do not count.
    const std::size_t mark = world.Mark();
    engine::Random::Seed(fixed.seed);
    Box(world).Open();
    EXPECT_EQ(ChestWorld::Store().GetInt(std::string(c.skin) + "_unlocked", 0), 1);
    EXPECT_EQ(ChestWorld::Store().GetString(c.selectedKey, ""), c.skin);
    EXPECT_EQ(world.Since(mark, {"player."}) == "player.UpdateCutter", c.cutterUpdated);
    // Checked with ASSERT because the next lines dereference the optional.
    ASSERT_TRUE(Box(world).propItem->Item().has_value());
    EXPECT_EQ(Box(world).propItem->Item()->name, c.skin);
    EXPECT_FALSE(Box(world).propItem->locker->ActiveSelf()) << "the cell shows the skin owned";
  }
}

TEST(BoxPanel, FromClosedThroughTheVideoToCollected) {
  ChestWorld world;
  // With no skin left to win the prize must be coins, and the coin effect expected at the end
  // depends on that.
  world.Own({"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"});
  spinward::BoxPanel& box = Box(world);
  world.box.root->SetActive(true);
  EXPECT_TRUE(box.closeRoot->ActiveSelf());
  EXPECT_TRUE(box.openButton->ActiveSelf());
  EXPECT_FALSE(box.openRoot->ActiveSelf());
  EXPECT_FALSE(box.noThanks->ActiveSelf());
  world.Frames(0.1f);
  EXPECT_EQ(box.boxAnimator->CurrentState(), "Idle");
  // 0.1 + 2.8 = 2.9 s since activation, just short of the 3 s delay; the 0.2 s below brings it to
  // 3.1 s.
  world.Frames(2.8f);
  EXPECT_FALSE(box.noThanks->ActiveSelf());
  world.Frames(0.2f);
  EXPECT_TRUE(box.noThanks->ActiveSelf()) << "the decline shows 3 s after the panel";

  std::size_t mark = world.Mark();
  // The click only asks for the video. No reward comes back by itself here, so the test calls Open
  // further down.
  Control(*world.box.root, "Closed/Open").Click();
  EXPECT_EQ(world.Since(mark, {"ads."}),
            "ads.Video(" + std::to_string(static_cast<int>(spinward::VIDEO_PLACE::BOX)) + ")");

  box.Open();  // what the video's reward does, through the panel switcher
  EXPECT_EQ(box.boxAnimator->CurrentState(), "Open");
  EXPECT_FALSE(box.openButton->ActiveSelf());
  EXPECT_FALSE(box.noThanks->ActiveSelf());
  EXPECT_FALSE(box.openRoot->ActiveSelf()) << "the prize shows once the animation ends";
  world.Frames(1.0f);
  EXPECT_FALSE(box.boxAnimator->Owner().ActiveSelf()) << "the relay hid the box";
  EXPECT_TRUE(box.openRoot->ActiveSelf());
  EXPECT_FALSE(box.closeRoot->ActiveSelf());

  mark = world.Mark();
  Control(*world.box.root, "Opened/Collect").Click();
  // The record keeps the order of calls: the coin burst starts before the panel is closed.
  EXPECT_EQ(world.Since(mark, {"ui.", "over."}), "ui.PlayCoinEffect over.CloseBoxPanel");
}

TEST(BoxPanel, ASkinPrizeIsCollectedWithoutACoinBurst) {
  ChestWorld world;
  world.box.root->SetActive(true);
  // Any of the five indices will do; the first draw is what makes the prize a skin. The seed alone
  // is kept, as this test does not compare the draws.
  engine::Random::Seed(SeedWhere([] { return Draw(0, 1000) >= 800 && Draw(0, 5) >= 0; }).seed);
  Box(world).Open();
  world.Frames(1.0f);
  const std::size_t mark = world.Mark();
  Control(*world.box.root, "Opened/Collect").Click();
  EXPECT_EQ(world.Since(mark, {"ui.", "over."}), "over.CloseBoxPanel");
}

TEST(BoxPanel, DecliningClosesThePanelWithoutAPrize) {
  ChestWorld world;
  world.box.root->SetActive(true);
  world.Frames(3.1f);
  const std::size_t mark = world.Mark();
  Control(*world.box.root, "No Thanks").Click();
  EXPECT_EQ(world.Since(mark, {"ui.", "over."}), "over.CloseBoxPanel");
  // A new world starts with no coins, so zero shows that declining paid nothing.
  EXPECT_EQ(world.world->gm->Coins(), 0);
}

TEST(BoxPanel, AVideoBackWithinThreeSecondsLeavesTheDeclineDueAndThePrizeKept) {
  ChestWorld world;
  world.Own({"pipe_2", "pipe_3", "pipe_4", "ring_2", "ring_3"});
  world.box.root->SetActive(true);
  world.Frames(1.0f);
  Box(world).Open();
  // Read after Open, since the draw is not seeded here and may give 500 or 400 coins.
  const int coins = world.world->gm->Coins();
  EXPECT_GT(coins, 0);
  // 1.0 + 2.1 = 3.1 s since activation: the delay runs from the panel's showing, not from Open.
  world.Frames(2.1f);
  ASSERT_TRUE(Box(world).noThanks->ActiveSelf()) << "Open does not cancel the pending decline";
  const std::size_t mark = world.Mark();
  Control(*world.box.root, "No Thanks").Click();
  EXPECT_EQ(world.Since(mark, {"ui.", "over."}), "over.CloseBoxPanel");
  EXPECT_EQ(world.world->gm->Coins(), coins);
}

TEST(BoxPanel, WithoutAdServicesTheBoxStaysClosed) {
  ChestWorld world({9, false});
  world.box.root->SetActive(true);
  const std::size_t mark = world.Mark();
  Box(world).PlayRewardAd();
  world.Frames(3.1f);
  // The request for a video is dropped without reaching the ads or the interface.
  EXPECT_EQ(world.Since(mark, {"ads.", "ui."}), "");
  EXPECT_TRUE(Box(world).closeRoot->ActiveSelf());
  // The decline still arrives after 3 s, so the player has a way out of a box that cannot be
  // opened.
  EXPECT_TRUE(Box(world).noThanks->ActiveSelf());
}

}  // namespace
}  // namespace chest_test
