// The game-over sequences through the shipped gameplay scene, every step taken by pressing the
// control on screen: a win with the prop box, the result, the key chests, the doubled coin reward,
// the skin offer and the next run; a loss, the revive, a second loss and a skin bought from the
// offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/player/PlayerController.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIManager.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::GameManager;
using spinward::VIDEO_PLACE;

using scenario::Store;

std::string TextOf(const ScreenRun& run, std::string_view name) {
  engine::SceneObject* object = run.Find(name);
  auto* label = object ? object->Get<engine::Label>() : nullptr;
  return label ? label->text : std::string("<" + std::string(name) + " not shown>");
}

// Holds the screen from the start until the cutter breaks, then lets go.
void HoldUntilBroken(ScreenRun& run) {
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::GameOver; }, 4000))
      << "held all the way, the cutter breaks at an obstacle or a wider pipe";
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  run.Frames(1);
  run.AfterTheEnding();
}

TEST(ScreenFlow, AWinWithThePropBoxThenTheChestsTheDoubledRewardTheSkinOfferAndTheNextRun) {
  ScreenRun run;
  Store().SetInt("level", 2);
  Store().SetInt("coins", 300);
  Store().SetInt("key_amount", 3);
  run.Boot();
  run.Press("Start Button");
  ASSERT_EQ(run.State(), GameState::Game);
  ASSERT_TRUE(run.Shows("HUD"));

  // Five game overs behind: the sixth, a win, brings the prop box first.
  GameManager::playTimes = 5;
  GameManager* manager = run.Manager();
  const engine::Ref<GameManager> lifeBefore(manager);  // reads as absent once a new scene life begins
  manager->SetScore(manager->Score() + 30);  // ten coins of reward
  manager->GameOver(true);                   // the finish
  run.Frames(1);
  ASSERT_TRUE(run.Shows("Prop Box"));
  EXPECT_FALSE(run.Shows("Result")) << "the box covers the result";
  EXPECT_EQ(spinward::UIGameOver::boxRecord, 6);
  EXPECT_EQ(manager->Reward(), 10);

  const int before = manager->Coins();
  EXPECT_EQ(Store().GetInt("coins", -1), before) << "the run's coins, stored with its end";
  run.Press("Open");
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("Collect"); }, 300)) << "the box opens after its video";
  EXPECT_EQ(run.ads->videos, (std::vector<VIDEO_PLACE>{VIDEO_PLACE::BOX}));
  EXPECT_EQ(Store().GetInt("coins", -1), manager->Coins()) << "the prize shown is stored";
  run.Press("Collect");
  ASSERT_TRUE(run.Shows("Result"));
  EXPECT_FALSE(run.Shows("Prop Box"));
  EXPECT_EQ(TextOf(run, "Level"), "LEVEL 2") << "after the box too, the level just won";
  EXPECT_TRUE(run.Shows("Won"));
  EXPECT_FALSE(run.Shows("Lost"));
  EXPECT_EQ(TextOf(run, "Reward"), "10");

  // Three keys: the way into the chests, and no coin offer yet.
  ASSERT_TRUE(run.Shows("Chests Button"));
  EXPECT_FALSE(run.Shows("Reward Offer"));
  run.Press("Chests Button");
  ASSERT_TRUE(run.Shows("Key Chests"));
  EXPECT_FALSE(run.Shows("Result"));
  for (const char* chest : {"Chest 1", "Chest 5", "Chest 9"}) {
    engine::SceneObject* holder = run.Find(chest);
    ASSERT_NE(holder, nullptr) << chest;
    run.Press(holder->FindChild("Closed"), chest);
  }
  EXPECT_EQ(Store().GetInt("key_amount", -1), 0);
  EXPECT_TRUE(run.Shows("Video Keys")) << "closed chests left: a video refills the keys";
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks"); }, 200));
  run.Press("No Thanks");

  // Back on the result with fewer than three keys: the coin offer; its decline comes 3 s late.
  ASSERT_TRUE(run.Shows("Result"));
  EXPECT_FALSE(run.Shows("Key Chests"));
  EXPECT_FALSE(run.Shows("Chests Button"));
  ASSERT_TRUE(run.Shows("Reward Offer"));
  EXPECT_FALSE(run.Shows("No Thanks Button"));
  const int beforeDouble = manager->Coins();
  EXPECT_GT(beforeDouble, before) << "the chests paid out";
  run.Press("Double Button");
  run.Frames(1);
  EXPECT_EQ(manager->Coins(), beforeDouble + 10) << "the run's ten coins once more: twice in all";
  EXPECT_EQ(Store().GetInt("coins", -1), manager->Coins()) << "stored before it is shown";
  EXPECT_TRUE(run.Shows("Coin Burst"));

  // A locked skin is affordable now: the offer, with the way on 3 s later.
  ASSERT_TRUE(run.Shows("Unlock Item"));
  EXPECT_FALSE(run.Shows("Reward Offer"));
  EXPECT_FALSE(run.Shows("Next Button"));
  run.Frames(170);
  EXPECT_FALSE(run.Shows("Next Button"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("Next Button"); }, 20));
  const int coinsHeld = manager->Coins();
  run.Press("Next Button");
  run.Frames(1);  // the new scene's first frame

  // The next run: a fresh scene at the stored level with the coins kept.
  ASSERT_NE(run.Manager(), nullptr);
  EXPECT_FALSE(lifeBefore) << "a new life of the scene";
  EXPECT_EQ(run.State(), GameState::Menu);
  EXPECT_EQ(run.Manager()->Level(), 3);
  EXPECT_EQ(Store().GetInt("coins", -1), coinsHeld);
  EXPECT_FALSE(run.Shows("Key Counter")) << "the key counter hides with the game-over screen";
  run.Press("Start Button");
  EXPECT_EQ(run.State(), GameState::Game);
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

TEST(ScreenFlow, ALossOffersTheReviveThenASecondLossEndsWithTheSkinBoughtFromTheOffer) {
  ScreenRun run;
  Store().SetInt("coins", 100);  // exactly the price of the cheapest locked skin (pipe_2)
  Store().SetInt("level", 14);   // long enough that a held run meets a wider pipe before the finish
  run.Boot();
  run.Press("Start Button");
  HoldUntilBroken(run);
  ASSERT_TRUE(run.Shows("Lost"));
  EXPECT_FALSE(run.Shows("Won"));
  ASSERT_TRUE(run.Shows("Revive Button"));
  EXPECT_FALSE(run.Shows("Prop Box")) << "never after a loss";
  const int scoreAtLoss = run.Manager()->Score();

  run.Press("Revive Button");
  EXPECT_EQ(run.ads->videos, (std::vector<VIDEO_PLACE>{VIDEO_PLACE::REVIVE}));
  EXPECT_EQ(run.State(), GameState::Game) << "the video revives the cutter";
  EXPECT_TRUE(run.Shows("HUD"));
  EXPECT_FALSE(run.Shows("Game Over"));
  EXPECT_FALSE(run.Player()->IsBroken());
  EXPECT_EQ(run.Manager()->Score(), scoreAtLoss) << "the run goes on with its score";
  // The on-screen log (hidden unless the player shows it) has the reward's line.
  EXPECT_NE(spinward::UIManager::Instance()->logText->text.find("看视频复活"), std::string::npos);

  HoldUntilBroken(run);
  EXPECT_EQ(GameManager::playTimes, 2) << "the undone game over stays counted";
  const std::string cleared = TextOf(run, "Cleared");
  EXPECT_EQ(cleared, std::to_string(std::min(100, static_cast<int>(run.Manager()->ProgressFill() * 100.0f))) +
                         "% CLEARED");

  // A loss pays nothing, so nothing is offered to double: the decline leads to the skin offer.
  ASSERT_TRUE(run.Shows("Reward Offer"));
  EXPECT_FALSE(run.Shows("Double Button")) << "CLAIM x2 of nothing is not offered";
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 200));
  run.Press("No Thanks Button");
  EXPECT_EQ(run.Manager()->Coins(), 100);
  EXPECT_FALSE(run.Shows("Coin Burst")) << "no coins, no burst";
  ASSERT_TRUE(run.Shows("Unlock Item")) << "a skin costing exactly the coins held is offered";
  EXPECT_FALSE(run.Shows("Revive Button")) << "the player has moved on from the lost run";
  GameManager* manager = run.Manager();
  const engine::Ref<GameManager> lifeBefore(manager);  // reads as absent once a new scene life begins
  run.Press("Unlock Item");
  run.Frames(1);
  EXPECT_EQ(Store().GetInt("coins", -1), 0);
  EXPECT_EQ(Store().GetInt("pipe_2_unlocked", 0), 1);
  EXPECT_EQ(Store().GetString("skin_selected", ""), "pipe_2");
  EXPECT_EQ(Store().GetInt("score", -1), 0) << "after a loss the next attempt starts from 0";
  ASSERT_NE(run.Manager(), nullptr);
  EXPECT_FALSE(lifeBefore) << "bought, the next run starts";
  EXPECT_EQ(run.State(), GameState::Menu);
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

TEST(ScreenFlow, WithoutAVideoTheRewardIsTakenOnceAndWithoutASkinToBuyTheNextRunStartsAtOnce) {
  ScreenRun run;
  run.Boot();
  run.ads->grant = false;  // every video fails to load
  run.Press("Start Button");
  run.Manager()->SetScore(run.Manager()->Score() + 9);
  run.Manager()->GameOver(true);
  run.Frames(1);
  ASSERT_TRUE(run.Shows("Reward Offer"));
  run.Press("Double Button");
  run.Frames(5);
  EXPECT_EQ(run.Manager()->Coins(), 3) << "no video: the run's own three coins, granted with the win";
  EXPECT_TRUE(run.Shows("Reward Offer"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 200));
  GameManager* manager = run.Manager();
  const engine::Ref<GameManager> lifeBefore(manager);  // reads as absent once a new scene life begins
  run.Press("No Thanks Button");
  run.Frames(1);
  EXPECT_EQ(Store().GetInt("coins", -1), 3) << "three coins for nine points";
  ASSERT_NE(run.Manager(), nullptr);
  EXPECT_FALSE(lifeBefore) << "nothing to buy with 3 coins: the next run at once";
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
