// The run's feedback in the real gameplay scene: a "+n" for every cut with the points it scored, a
// flash at a break, confetti at a win, and buttons that sink while held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/RunJuice.h"
#include "game/scenes/UiKit.h"
#include "game/track/CameraShake.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using spinward::GameManager;
using spinward::RunJuice;
using GameState = GameManager::GameState;

// Plays the gameplay scene through injected presses and direct calls to the manager, then checks
// the feedback that follows. The tests for a break and a win read RunJuice's own counters and
// latest popup, and also look for the flash and confetti among the scene's objects. Each effect is
// checked soon after its cause and, for those that pass, again many frames later, so the number of
// frames run between the checks matters. The helper returns null if the layer or its component is
// absent, which callers assert against first.
RunJuice* JuiceOf(const scenario::ScreenRun& run) {
  engine::SceneObject* layer = run.Find("Run Juice");
  return layer ? layer->Get<RunJuice>() : nullptr;
}

// Presses the start screen and keeps the pointer down: the run starts cutting at once.
void StartHeld(scenario::ScreenRun& run) {
  engine::SceneObject* start = run.Find("Start Button");
  ASSERT_NE(start, nullptr);
  // Laid out first so that the press point comes from the button's current place.
  run.uiSystem->Layout();
  engine::Input::Inject(engine::InputEvent::PressAt(spinward::ui::PressPoint(*start)));
  run.Frames(1);
  ASSERT_EQ(run.State(), GameState::Game);
}

TEST(RunJuice, EveryCutPopsThePointsItScoredAndABreakFlashes) {
  scenario::ScreenRun run;
  // A long level: held all the way, the cutter meets a wider pipe before the finish.
  platform::SettingsStore::Instance().SetInt("level", 14);
  run.Boot(/*withAds=*/false);
  RunJuice* juice = JuiceOf(run);
  ASSERT_NE(juice, nullptr);
  StartHeld(run);
  int cuts = 0;
  int score = run.Manager()->Score();
  // Leaves as soon as the run ends; the cap only bounds a run that never does, which the GameOver
  // check below reports.
  for (int frame = 0; frame < 4000 && run.State() == GameState::Game; ++frame) {
    run.Frames(1);
    const int now = run.Manager()->Score();
    // A changed score is how a cut is noticed: going from 12 to 15 must show "+3" within the same
    // frame. Two cuts landing in one frame would count as one here.
    if (now != score) {
      ++cuts;
      EXPECT_EQ(juice->LastPopup(), "+" + std::to_string(now - score)) << "cut " << cuts;
      score = now;
    }
  }
  // Without this, a run with no cuts would pass the popup checks without making any.
  EXPECT_GT(cuts, 3) << "held, the cutter cuts rings before it breaks";
  ASSERT_EQ(run.State(), GameState::GameOver) << "held all the way, the cutter breaks";
  EXPECT_EQ(juice->Breaks(), 1);
  EXPECT_EQ(juice->Celebrations(), 0);
  // Checked with no frames in between, as the flash is short and must be gone 60 frames later.
  EXPECT_TRUE(run.Shows("Flash")) << "the break flashes";
  ASSERT_TRUE(spinward::CameraShake::Instance());
  EXPECT_GT(spinward::CameraShake::Instance()->shakeAmount, 0.7f) << "and shakes harder than the default";
  run.Frames(60);
  EXPECT_FALSE(run.Shows("Flash")) << "and the flash fades in a moment";
}

TEST(RunJuice, AWinThrowsConfettiWhereTheCutterIs) {
  scenario::ScreenRun run;
  run.Boot(/*withAds=*/false);
  RunJuice* juice = JuiceOf(run);
  ASSERT_NE(juice, nullptr);
  run.Press("Start Button");
  ASSERT_EQ(run.State(), GameState::Game);
  // Absent before the win, so the object found afterwards was made by it.
  EXPECT_EQ(run.Find("Confetti 1"), nullptr);
  // Ends the run directly, so the test need not steer the cutter to the finish; the frames after
  // it let the feedback appear.
  run.Manager()->GameOver(true);  // what the finish's volume does
  run.Frames(2);
  EXPECT_EQ(juice->Celebrations(), 1);
  EXPECT_EQ(juice->Breaks(), 0);
  EXPECT_TRUE(run.Shows("Flash"));
  engine::SceneObject* confetti = run.Find("Confetti 1");
  ASSERT_NE(confetti, nullptr);
  auto* emitter = confetti->Get<engine::ParticleEmitter>();
  ASSERT_NE(emitter, nullptr);
  EXPECT_FALSE(emitter->Particles().empty());
  // The cutter's height is read from the player rather than assumed, and the distance is absolute,
  // so confetti may start above or below it.
  const float cutterY = run.Player()->Owner().transform.Position().y;
  EXPECT_LT(std::abs(confetti->transform.Position().y - cutterY), 6.0f) << "thrown at the cutter";
  run.Frames(240);
  EXPECT_EQ(run.Find("Confetti 1"), nullptr) << "gone after its few seconds";
}

TEST(RunJuice, AButtonSinksWhileHeldAndSpringsBackPastItsSize) {
  scenario::ScreenRun run;
  run.Boot(/*withAds=*/false);
  engine::SceneObject* button = run.Find("Settings Button");
  ASSERT_NE(button, nullptr);
  auto* bounce = button->Get<spinward::PressBounce>();
  ASSERT_NE(bounce, nullptr);
  run.uiSystem->Layout();
  const engine::vec2 at = spinward::ui::PressPoint(*button);
  engine::Input::Inject(engine::InputEvent::PressAt(at));
  // Held long enough for the scale to ease down; the transform is checked as well, since the
  // bounce's own value would not show that the button is drawn smaller.
  run.Frames(20);
  EXPECT_LT(bounce->Scale(), 0.95f);
  EXPECT_LT(button->transform.LocalScale().x, 0.95f);
  engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
  // A single frame catches the overshoot above full size, and the click must have opened the
  // settings by then too.
  run.Frames(1);
  EXPECT_GT(bounce->Scale(), 1.0f);
  EXPECT_TRUE(run.Shows("Settings")) << "and it still clicks";
}

}  // namespace
