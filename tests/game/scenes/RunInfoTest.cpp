// The menu says where the player stands, and the HUD says the finish is still ahead once the bar
// reads full.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/RunInfo.h"
#include "game/shop/SkinIcons.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;

// Boots the gameplay scene and reads its labels and images by object name, once on the menu and
// once during a run. Text goes through one helper, which answers a missing object or label with a
// string such as "<Next Level not shown>", so a comparison fails with the name in its message
// instead of following a null pointer. The menu test stores its settings before booting, while the
// finish test raises the score to its target and then follows the marker frame by frame until the
// run ends.
std::string LabelText(const ScreenRun& run, std::string_view name) {
  engine::SceneObject* object = run.Find(name);
  const engine::Label* label = object ? object->Get<engine::Label>() : nullptr;
  return label ? label->text : "<" + std::string(name) + " not shown>";
}

TEST(MenuInfo, TheMenuNamesTheNextLevelTheBestScoreAndShowsTheSelectedSkins) {
  ScreenRun run;
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  store.SetInt("level", 7);
  store.SetInt("bestScore", 312);
  store.SetString("ring_selected", "ring_3");
  store.SetInt(platform::settings_keys::UnlockedKey("ring_3"), 1);  // owned
  run.Boot(false);
  EXPECT_EQ(LabelText(run, "Next Level"), "LEVEL 7");
  EXPECT_EQ(LabelText(run, "Best Score"), "BEST 312");
  const engine::Image* ring = run.Find("Selected Ring")->Get<engine::Image>();
  const engine::Image* pipe = run.Find("Selected Pipe")->Get<engine::Image>();
  EXPECT_EQ(ring->sprite, spinward::SkinIcon("ring_3"));
  // The test stores no pipe selection, so this expects pipe_1 to stand in for one.
  EXPECT_EQ(pipe->sprite, spinward::SkinIcon("pipe_1"));
}

TEST(FinishMarker, OnceTheBarIsFullItCountsTheClimbLeftDownToTheFinish) {
  ScreenRun run;
  run.Boot(false);
  run.Press("Start Button");
  ASSERT_EQ(run.State(), GameState::Game);
  EXPECT_FALSE(run.Shows("Finish Word")) << "not before the bar is full";
  spinward::GameManager* manager = run.Manager();
  manager->SetScore(manager->WantedScore());  // the progress reads 100% from the next frame
  run.Frames(2);
  ASSERT_TRUE(run.Shows("Finish Word"));
  EXPECT_EQ(LabelText(run, "Finish Word"), "FINISH");
  const engine::Image* fill = run.Find("Fill")->Get<engine::Image>();
  // Both start above any real reading, so the first pass through the loop cannot fail its
  // comparisons.
  float lastLeft = 1e9f;
  float lastFill = 2.0f;
  int frames = 0;
  // The frame cap ends the loop if the finish is never reached; the PlayerWon check below then
  // fails.
  while (run.State() == GameState::Game && frames++ < 600) {
    const std::string climb = LabelText(run, "Percent");
    // Checked before std::stof, which throws on text without a leading number: "12 m" parses as
    // 12, while the helper's "<Percent not shown>" stops here.
    ASSERT_EQ(climb.substr(climb.size() - 2), " m") << climb;
    const float left = std::stof(climb);
    EXPECT_LE(left, lastLeft) << "the climb left only goes down";
    EXPECT_LE(fill->fillAmount, lastFill + 1e-4f);
    lastLeft = left;
    lastFill = fill->fillAmount;
    run.Frames(1);
  }
  EXPECT_TRUE(manager->PlayerWon()) << "the marker ran down to the finish";
  // These hold the readings of the last frame still in play, taken before the step that ended the
  // run.
  EXPECT_LE(lastLeft, 1.0f);
  EXPECT_LT(lastFill, 0.1f);
  EXPECT_GE(manager->ProgressFill(), 1.0f) << "the stored progress keeps its meaning";
}

}  // namespace
