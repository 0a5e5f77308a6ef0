// The shipped game with the simulated network and its overlay: a run lost, the game-over screen's
// revive offer taken, the video watched to the end on its overlay (the game held meanwhile), closed
// through its own control, and the cutter back on the track. And the interstitial of a third game
// over, which comes only once the end of the run has been shown.

#include <gtest/gtest.h>

#include <string>

#include "game/ads/ServicesManager.h"
#include "game/screens/RunEnding.h"
#include "tests/game/ads/AdvertisedRun.h"

namespace {

using GameState = spinward::GameManager::GameState;
using scenario::AdvertisedRun;

TEST(ReviveScenario, ALostRunIsRevivedByAVideoWatchedToTheEndOnItsOverlay) {
  AdvertisedRun a;
  a.BootLoaded();

  // A run held from the start breaks at an obstacle or a wider pipe.
  a.run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  ASSERT_TRUE(a.run.RunUntil([&] { return a.run.State() == GameState::GameOver; }, 4000));
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  a.run.Frames(1);
  a.run.AfterTheEnding();
  spinward::PlayerController* player = a.run.Player();
  ASSERT_TRUE(player->IsBroken());

  // The game-over screen offers the revive; the player takes it.
  ASSERT_TRUE(a.run.Shows("Revive Button"));
  a.run.Press("Revive Button");
  a.run.Frames(1);
  ASSERT_TRUE(a.overlay.Captures()) << "the video covers the game; log: " << a.OnScreenLog();
  EXPECT_EQ(a.run.State(), GameState::GameOver);
  const double heldAt = a.run.runtime.GetTime().time;

  // The countdown runs on the network's clock; the screen below takes no press meanwhile.
  a.After(1.0);
  EXPECT_DOUBLE_EQ(a.overlay.Shown().videoRemaining, 2.0);
  a.Tap(a.run.Find("Revive Button") ? spinward::ui::PressPoint(*a.run.Find("Revive Button"))
                                    : engine::vec2(270.0f, 480.0f));
  EXPECT_TRUE(a.overlay.Captures()) << "a tap beside the close control does nothing";
  a.After(2.0);
  EXPECT_TRUE(a.overlay.Shown().videoFinished);
  EXPECT_EQ(a.run.State(), GameState::Game) << "the reward revived the run";
  EXPECT_FALSE(player->IsBroken());
  EXPECT_EQ(a.run.runtime.GetTime().time, heldAt) << "no game time passed under the video";

  // Closed through its overlay's control, as the player does.
  a.Tap(a.overlay.CloseControl().Center());
  a.After(0.0);
  EXPECT_FALSE(a.overlay.Captures());
  EXPECT_TRUE(a.run.Shows("HUD"));
  const float y = player->GetTransform().Position().y;
  a.run.Frames(30);
  EXPECT_GT(player->GetTransform().Position().y, y) << "the cutter climbs again";
  EXPECT_EQ(a.run.State(), GameState::Game);

  const std::string log = a.OnScreenLog();
  EXPECT_NE(log.find("视频广告奖励位置：REVIVE"), std::string::npos) << log;
  EXPECT_NE(log.find("看视频复活"), std::string::npos) << log;
  EXPECT_EQ(log.find("视频广告未加载！"), std::string::npos) << "the tap under the video reached no control";
  EXPECT_EQ(a.run.Errors(), std::vector<std::string>{});
}

TEST(ReviveScenario, TheThirdGameOversInterstitialWaitsForTheEndOfTheRunsMoment) {
  AdvertisedRun a;
  spinward::GameManager::playTimes = 2;  // the next game over is the third: an interstitial is due
  a.run.Boot(/*withAds=*/false);
  ASSERT_TRUE(a.run.RunUntil([] { return spinward::ServicesManager::Instance()->IsInsertAdLoading(); }, 5));
  a.After(1.0);  // loaded
  ASSERT_FALSE(spinward::ServicesManager::Instance()->IsInsertAdLoading());

  a.run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  ASSERT_TRUE(a.run.RunUntil([&] { return a.run.State() == GameState::GameOver; }, 4000));
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  EXPECT_EQ(spinward::GameManager::playTimes, 3);
  int held = 0;
  while (spinward::RunEnding::Holding() && held < 100) {
    a.After(0.0);
    EXPECT_FALSE(a.overlay.Captures()) << "frame " << held << ": no advert over the break";
    EXPECT_FALSE(a.overlay.Shown().banner) << "frame " << held;
    ++held;
  }
  a.After(0.0);
  EXPECT_TRUE(a.overlay.Captures()) << "the interstitial, once the moment is over";
}

}  // namespace
