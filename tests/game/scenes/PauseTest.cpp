// The desktop's pause through the real gameplay scene: the game stands still under the "Paused"
// layer until the next press, and that press resumes without reaching the game.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "game/player/PlayerController.h"
#include "game/scenes/UiKit.h"
#include "game/screens/PauseLayer.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::ScreenRun;
using spinward::GameManager;
using spinward::PauseLayer;
using GameState = GameManager::GameState;

engine::SceneObject* PausedPanel(const ScreenRun& run) {
  engine::SceneObject* canvas = run.runtime.Find("Pause Canvas");
  return canvas ? canvas->FindChild("Paused") : nullptr;
}

TEST(Pause, TheGameStandsStillUntilThePressThatResumesWhichTheGameNeverSees) {
  struct Case {
    const char* name;
    bool inRun;     // paused during a run, else on the start menu (whose start acts on the press)
    bool atCorner;  // the resume press lands in a corner of the window, else in the middle
  };
  const Case cases[] = {{"on the start menu", false, false},
                        {"on the start menu, a press in a corner", false, true},
                        {"during a run", true, false},
                        {"during a run, a press in a corner", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRun run;
    run.Boot();
    run.Frames(2);
    if (c.inRun) {
      run.Press("Start Button");
      run.Frames(10);
      ASSERT_EQ(run.Manager()->CurrentGameState(), GameState::Game);
    }
    const GameState state = run.Manager()->CurrentGameState();
    ASSERT_NE(PausedPanel(run), nullptr);
    EXPECT_FALSE(PausedPanel(run)->ActiveInHierarchy());

    PauseLayer::Pause();
    run.Frames(1);
    const float y = run.Player()->Owner().transform.Position().y;
    run.Frames(30);
    EXPECT_TRUE(PauseLayer::IsPaused());
    EXPECT_TRUE(PausedPanel(run)->ActiveInHierarchy()) << "the player sees why nothing moves";
    EXPECT_EQ(run.Player()->Owner().transform.Position().y, y) << "the cutter stands still";

    // The press that resumes: no cut, no start, nothing under the layer pressed.
    const engine::vec2 at = c.atCorner ? engine::vec2(3.0f) : spinward::ui::PressPoint(*PausedPanel(run));
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    run.Frames(2);
    EXPECT_FALSE(PauseLayer::IsPaused());
    EXPECT_FALSE(PausedPanel(run)->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(run.Manager()->CurrentGameState(), state);
    EXPECT_FALSE(run.Player()->IsCutting()) << "the resume press is not a game press";
    run.Frames(5);
    EXPECT_GT(run.Player()->Owner().transform.Position().y, y) << "the game goes on";
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(2);

    if (c.inRun) {
      engine::Input::Inject(engine::InputEvent::PressAt(at));
      run.Frames(2);
      EXPECT_TRUE(run.Player()->IsCutting() || run.Player()->IsBroken()) << "the next press is the game's";
    }
  }
}

// The edges of a pause: it must never leave the game frozen with no "Paused" layer to press, nor
// take for an answer a press that came with the pause itself.
class PauseEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Boot();
    run.Frames(2);
    run.Press("Start Button");
    run.Frames(10);
    ASSERT_EQ(run.Manager()->CurrentGameState(), GameState::Game);
  }
  float CutterY() const { return run.Player()->Owner().transform.Position().y; }
  // A press and its release in the middle of the layer.
  void Tap() {
    const engine::vec2 at = spinward::ui::PressPoint(*PausedPanel(run));
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    run.Frames(2);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(2);
  }
  void ExpectRunning() {
    EXPECT_FALSE(PauseLayer::IsPaused());
    EXPECT_FALSE(PausedPanel(run)->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    const float y = CutterY();
    run.Frames(5);
    EXPECT_GT(CutterY(), y) << "the game goes on";
  }
  ScreenRun run;
};

TEST_F(PauseEdges, ASecondFocusLossBeforeTheResumeStillResumesToFullSpeed) {
  PauseLayer::Pause();
  run.Frames(3);
  PauseLayer::Pause();  // the window lost focus again (or was minimised) before the player came back
  run.Frames(3);
  EXPECT_TRUE(PauseLayer::IsPaused());
  Tap();
  ExpectRunning();
}

TEST_F(PauseEdges, APressInTheFrameThatPausesIsNotTheAnswer) {
  // The press and the focus loss reach the game in one frame: the pause stands, and the press is
  // not a cut.
  const engine::vec2 at = spinward::ui::PressPoint(*PausedPanel(run));
  engine::Input::Inject(engine::InputEvent::PressAt(at));
  PauseLayer::Pause();
  run.Frames(3);
  EXPECT_TRUE(PauseLayer::IsPaused());
  EXPECT_TRUE(PausedPanel(run)->ActiveInHierarchy());
  EXPECT_FALSE(run.Player()->IsCutting());
  engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
  run.Frames(3);
  EXPECT_TRUE(PauseLayer::IsPaused()) << "its release is no answer either";
  Tap();
  ExpectRunning();
}

TEST_F(PauseEdges, ASceneThatGoesWhilePausedLeavesTheNextOneRunning) {
  PauseLayer::Pause();
  run.Frames(3);
  run.Manager()->Restart();
  run.Frames(3);
  ASSERT_EQ(run.Manager()->CurrentGameState(), GameState::Menu);
  run.Press("Start Button");
  run.Frames(3);
  ASSERT_EQ(run.Manager()->CurrentGameState(), GameState::Game);
  ExpectRunning();
}

}  // namespace
