// The end of a run as a player meets it, through the real scenes: the game manager ends the run at
// the moment it always did (stored values, counts, the game-over screen's steps), and only what
// shows waits. The finish holds "LEVEL n COMPLETE" over a slowed world for more than a second
// before the game-over screen can be seen or pressed; a break freezes, then shows the screen in
// under half a second, or at once on a tap that presses nothing of it. Reduced motion drops the
// slow-down and the camera's shake.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/UiKit.h"
#include "game/screens/RunEnding.h"
#include "game/track/CameraShake.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::RunEnding;

using scenario::Store;

// The control can be pressed: on screen, and nothing over it.
bool Pressable(ScreenRun& run, std::string_view name) {
  engine::SceneObject* control = run.Find(name);
  if (!control || !control->ActiveInHierarchy()) return false;
  run.uiSystem->Layout();
  return run.uiSystem->HitTest(spinward::ui::PressPoint(*control)) == control;
}

// Nothing of the object is drawn: its rectangle on screen, and every one below it, is empty.
bool Invisible(ScreenRun& run, std::string_view name) {
  run.uiSystem->Layout();
  const engine::SceneObject* object = run.Find(name);
  const auto* rect = object ? object->Get<engine::UiRect>() : nullptr;
  return rect && rect->ScreenRect().Empty();
}

// Where a player will press the control once the screen that holds it shows.
engine::vec2 PressPointOnceShown(ScreenRun& run, std::string_view panelName, std::string_view name) {
  engine::SceneObject* panel = run.Find(panelName);
  const engine::vec3 scale = panel->transform.LocalScale();
  panel->transform.SetLocalScale(engine::vec3(1.0f));
  run.uiSystem->Layout();
  const engine::vec2 at = spinward::ui::PressPoint(*run.Find(name));
  panel->transform.SetLocalScale(scale);
  run.uiSystem->Layout();
  return at;
}

// Level 1 has no obstacles: a run that rolls (never holds) reaches its finish once the score is
// full.
void RollToTheFinish(ScreenRun& run) {
  run.Press("Start Button");
  run.Manager()->SetScore(run.Manager()->WantedScore());
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::GameOver; }, 3000));
}

TEST(RunEnding, TheFinishShowsLevelCompleteForOverASecondBeforeTheGameOverScreen) {
  for (bool reducedMotion : {false, true}) {
    SCOPED_TRACE(reducedMotion ? "reduced motion" : "full motion");
    ScreenRun run;
    if (reducedMotion) Store().SetInt("reduced_motion", 1);
    run.Boot();
    RollToTheFinish(run);
    // The run ended as it always did, in the frame of the finish.
    EXPECT_TRUE(run.Manager()->PlayerWon());
    EXPECT_EQ(Store().GetInt("level", -1), 2) << "stored at the finish, not after the moment";
    EXPECT_EQ(Store().GetInt("score", -1), run.Manager()->Score());
    EXPECT_EQ(spinward::GameManager::playTimes, 1);
    EXPECT_TRUE(run.Find("Game Over")) << "the panel's steps ran";

    ASSERT_TRUE(RunEnding::Holding());
    ASSERT_TRUE(run.Shows("Level Complete"));
    EXPECT_EQ(run.Find("Level Complete")->FindChild("Text")->Get<engine::Label>()->text, "LEVEL 1 COMPLETE");
    int held = 0;
    float slowest = 1.0f;
    while (RunEnding::Holding() && held < 200) {
      EXPECT_TRUE(Invisible(run, "Game Over")) << "frame " << held;
      EXPECT_FALSE(Pressable(run, "No Thanks Button")) << "frame " << held;
      EXPECT_FALSE(Pressable(run, "Double Button")) << "frame " << held;
      slowest = std::min(slowest, engine::Time::TimeScale());
      // A tap does not cut the finish short.
      if (held == 20) engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 480.0f}));
      if (held == 21) engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 480.0f}));
      run.Frames(1);
      ++held;
    }
    EXPECT_GE(held, 60) << "at least a second of LEVEL 1 COMPLETE";
    EXPECT_LE(held, static_cast<int>(RunEnding::kFinishSeconds * 60.0f) + 2);
    if (reducedMotion) {
      EXPECT_EQ(slowest, 1.0f) << "no slow-down";
    } else {
      EXPECT_LE(slowest, RunEnding::kSlowScale + 0.05f) << "the world slows at the finish";
    }
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(run.Shows("Level Complete"));
    EXPECT_TRUE(Pressable(run, "Double Button")) << "the game-over screen, once the moment is over";
    EXPECT_EQ(run.ads->videos.size(), 0u) << "the tap during the moment pressed nothing";
  }
}

// Held all the way on level 2, the cutter breaks at an obstacle or a wider pipe.
void HoldToABreak(ScreenRun& run) {
  Store().SetInt("level", 2);
  run.Boot();
  run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::GameOver; }, 4000));
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
}

TEST(RunEnding, ABreakFreezesThenShowsTheGameOverScreenInUnderHalfASecond) {
  ScreenRun run;
  HoldToABreak(run);
  EXPECT_TRUE(run.Player()->IsBroken());
  EXPECT_EQ(Store().GetInt("score", -1), run.Manager()->Score()) << "stored at the break";
  ASSERT_TRUE(RunEnding::Holding());
  EXPECT_FALSE(run.Shows("Level Complete"));
  run.Frames(1);
  EXPECT_TRUE(engine::Time::Paused()) << "the world freezes at the break";
  int held = 1;
  int frozen = 0;
  while (RunEnding::Holding() && held < 100) {
    EXPECT_TRUE(Invisible(run, "Game Over"));
    EXPECT_FALSE(Pressable(run, "Revive Button"));
    frozen += engine::Time::Paused() ? 1 : 0;
    run.Frames(1);
    ++held;
  }
  EXPECT_LT(held, 30) << "under half a second";
  EXPECT_GE(held, static_cast<int>(RunEnding::kBreakSeconds * 60.0f) - 1);
  EXPECT_LE(frozen, static_cast<int>(RunEnding::kFreezeSeconds * 60.0f) + 1) << "the freeze is short";
  EXPECT_FALSE(engine::Time::Paused());
  EXPECT_TRUE(Pressable(run, "Revive Button"));
}

TEST(RunEnding, ATapSkipsTheBreaksMomentAndPressesNothingOfTheScreenBelow) {
  ScreenRun run;
  HoldToABreak(run);
  run.Frames(3);
  ASSERT_TRUE(RunEnding::Holding());
  // Right where the revive control will be.
  const engine::vec2 at = PressPointOnceShown(run, "Game Over", "Revive Button");
  engine::Input::Inject(engine::InputEvent::PressAt(at));
  run.Frames(1);
  EXPECT_FALSE(RunEnding::Holding()) << "skipped";
  engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
  run.Frames(2);
  EXPECT_TRUE(run.ads->videos.empty()) << "the tap did not press the revive control";
  EXPECT_EQ(run.State(), GameState::GameOver);
  EXPECT_TRUE(Pressable(run, "Revive Button"));
  EXPECT_FALSE(engine::Time::Paused());
  run.Press("Revive Button");
  EXPECT_EQ(run.ads->videos.size(), 1u) << "the next tap is the screen's";
}

TEST(RunEnding, TheReducedMotionSwitchIsOffForANewPlayerAndTurnsTheShakeOff) {
  ScreenRun run;
  run.Boot();
  run.Press("Settings Button");
  engine::SceneObject* toggle = run.Find("Reduced Motion Switch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->FindChild("Off")->ActiveSelf()) << "off until the player turns it on";
  auto shake = spinward::CameraShake::Instance();
  ASSERT_TRUE(shake);
  shake->Shake(2.0f);
  EXPECT_EQ(shake->shakeDuration, 2.0f);
  run.Press("Reduced Motion Switch");
  EXPECT_EQ(Store().GetInt("reduced_motion", -1), 1);
  EXPECT_FALSE(toggle->FindChild("Off")->ActiveSelf());
  shake->Shake(2.0f);
  EXPECT_EQ(shake->shakeDuration, 0.0f) << "no shake, and a running one ends";
  run.Press("Reduced Motion Switch");
  EXPECT_EQ(Store().GetInt("reduced_motion", -1), 0);
  shake->Shake(2.0f);
  EXPECT_EQ(shake->shakeDuration, 2.0f);
}

}  // namespace
