// The result flow's defects a player met, through the shipped gameplay scene and pressed on screen:
// a revive that left the old game over's steps behind, and key chest panels that had no way out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/ui/Label.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"
#include "tests/support/TempDir.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::GameManager;

using scenario::Store;

void OwnEverySkin() {
  for (const char* skin : {"pipe_2", "pipe_3", "pipe_4", "pipe_5", "pipe_6", "pipe_7", "pipe_8", "ring_2",
                           "ring_3", "ring_4", "ring_5", "ring_6", "ring_7"}) {
    Store().SetInt(std::string(skin) + "_unlocked", 1);
  }
}

// Frames until the named control shows, or -1 within `limit`.
int FramesUntilShown(ScreenRun& run, std::string_view name, int limit) {
  for (int frames = 0; frames <= limit; ++frames) {
    if (run.Shows(name)) return frames;
    run.Frames(1);
  }
  return -1;
}

TEST(ResultFlow, ARevivedRunCarriesNoStepOfItsGameOverIntoTheNextOne) {
  ScreenRun run;
  Store().SetInt("coins", 100);  // the price of the cheapest locked skin: the offer follows
  run.Boot();
  run.Press("Start Button");
  run.Frames(30);

  // A loss; the player declines and the skin offer comes, its NEXT due 3 s later. The revive the
  // player asked for earlier lands now (a video's reward can come late).
  run.Manager()->GameOver(false);
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 200));
  run.Press("No Thanks Button");
  ASSERT_TRUE(run.Shows("Unlock Item"));
  EXPECT_FALSE(run.Shows("Revive Button")) << "no REVIVE beside the skin offer";
  run.Manager()->OnVideoReward(spinward::VIDEO_PLACE::REVIVE);
  ASSERT_EQ(run.State(), GameState::Game);
  run.Frames(240);  // the old NEXT would have come meanwhile

  // The next game over, a win: its coin offer alone, the decline 3 s late, and no NEXT.
  GameManager* manager = run.Manager();
  manager->SetScore(manager->Score() + 30);
  manager->GameOver(true);
  run.Frames(1);
  ASSERT_TRUE(run.Shows("Reward Offer"));
  EXPECT_FALSE(run.Shows("Next Button")) << "the old offer's NEXT";
  EXPECT_FALSE(run.Shows("Unlock Item"));
  EXPECT_TRUE(run.Shows("Double Button"));
  EXPECT_TRUE(run.Shows("Won"));
  EXPECT_EQ(Store().GetInt("coins", -1), 110) << "the won run's ten coins, kept";
}

TEST(ResultFlow, ARevivedRunsPendingDeclineDoesNotCutTheNextOnesWaitShort) {
  ScreenRun run;
  run.Boot();
  run.Press("Start Button");
  run.Frames(30);
  run.Manager()->GameOver(false);
  run.Frames(60);  // the decline is 2 s away
  run.Press("Revive Button");
  ASSERT_EQ(run.State(), GameState::Game);
  run.Frames(60);
  run.Manager()->GameOver(false);
  run.Frames(1);
  ASSERT_TRUE(run.Shows("Reward Offer"));
  const int waited = FramesUntilShown(run, "No Thanks Button", 400);
  EXPECT_GE(waited, 170) << "the decline of this game over comes 3 s after it, not the old one's";
}

// CLAIM x2 doubles the coins the result shows; with none to double it is not offered.
TEST(ResultFlow, TheDoubledClaimIsOfferedOnlyForCoinsToDouble) {
  struct Case {
    const char* name;
    bool won;
    int points;
    bool offered;
  };
  const Case cases[] = {{"a win worth ten coins", true, 30, true},
                        {"a win of two points: no coin", true, 2, false},
                        {"a loss", false, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRun run;
    run.Boot();
    run.Press("Start Button");
    run.Manager()->SetScore(run.Manager()->Score() + c.points);
    run.Manager()->GameOver(c.won);
    run.Frames(1);
    ASSERT_TRUE(run.Shows("Reward Offer"));
    EXPECT_EQ(run.Shows("Double Button"), c.offered);
  }
}

// The key chest panels that had no way out. `chests` rewards are dealt (the rest of the nine
// chests are hidden), `keys` are brought in; the player opens every chest in play, taking the key
// video whenever it is offered, and must then find the decline at once, with the keys left stored.
struct ChestCase {
  const char* name;
  int coinRewards;  // coin definitions in the data, every skin owned: as many chests in play
  int keys;
  int videos;  // key videos on the way
  int keysLeft;
};

TEST(ResultFlow, WhenEveryChestInPlayIsOpenTheDeclineShowsAtOnceWhateverKeysRemain) {
  const ChestCase cases[] = {
      {"five rewards for nine chests, three keys and a video", 5, 3, 1, 1},
      {"nine chests, ten keys brought in", 9, 10, 0, 1},
      {"nine chests, four keys and two videos", 9, 4, 2, 1},
  };
  for (const ChestCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    std::filesystem::copy(SPINWARD_ASSETS_DIR, data.Path() / "assets",
                          std::filesystem::copy_options::recursive);
    for (int i = c.coinRewards + 1; i <= 9; ++i) {
      std::filesystem::remove(data.Path() / "assets" / "Rewards" / ("coins_0" + std::to_string(i) + ".json"));
    }
    ScreenRun run;
    engine::Assets::SetRoot(data.Path() / "assets");
    OwnEverySkin();
    Store().SetInt("key_amount", c.keys);
    run.Boot();
    run.Press("Start Button");
    run.Manager()->GameOver(true);
    run.Frames(1);
    run.Press("Chests Button");
    ASSERT_TRUE(run.Shows("Key Chests"));

    int videos = 0;
    for (int round = 0; round < 20 && !run.Shows("No Thanks"); ++round) {
      // Every chest in play that is still closed, while keys last.
      for (int i = 1; i <= 9 && Store().GetInt("key_amount", 0) > 0; ++i) {
        engine::SceneObject* chest = run.Find("Chest " + std::to_string(i));
        engine::SceneObject* closed = chest ? chest->FindChild("Closed") : nullptr;
        if (closed && closed->ActiveSelf()) run.Press(closed, "Chest " + std::to_string(i));
      }
      if (run.Shows("Video Keys")) {
        run.Press("Video Keys");
        run.Frames(1);
        ++videos;
      } else if (!run.Shows("No Thanks")) {
        ADD_FAILURE() << "no chest to open, no video and no decline: the panel holds the player";
        break;
      }
    }
    EXPECT_TRUE(run.Shows("No Thanks")) << "every chest open: the way out at once";
    EXPECT_FALSE(run.Shows("Video Keys"));
    EXPECT_EQ(videos, c.videos);
    EXPECT_EQ(Store().GetInt("key_amount", -1), c.keysLeft) << "the keys left stay stored";
    run.Press("No Thanks");
    EXPECT_TRUE(run.Shows("Result"));
    for (const std::string& error : run.Errors()) {
      EXPECT_EQ(
          error.rfind("RewardPanel: " + std::to_string(c.coinRewards) + " rewards dealt for 9 chests", 0), 0u)
          << error;
    }
  }
}

}  // namespace
