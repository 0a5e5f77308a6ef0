// The game's templates against the shipped data, and the gameplay scene run headless as the game
// runs it: boot, then GamePlay, a tap on the start button, and a held press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/CutterLook.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/Templates.h"
#include "game/shop/PrefabLibrary.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "game/track/TrackData.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/GameRun.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using spinward::GameManager;
using testing_support::GameRun;
using GameState = GameManager::GameState;

class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  }
  void TearDown() override { engine::Assets::SetRoot(savedRoot_); }

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(ShippedData, TheTemplatesCoverEveryNameTheDataUses) {
  spinward::PrefabLibrary::Clear();
  ASSERT_FALSE(spinward::CheckTrackFiles().empty()) << "without templates the skins name unknown ones";
  spinward::RegisterGameTemplates();
  EXPECT_EQ(spinward::CheckTrackFiles(), std::vector<std::string>{});

  // A second call keeps the templates it made.
  spinward::TemplatePtr saw = spinward::PrefabLibrary::Find("cutter_saw");
  spinward::RegisterGameTemplates();
  EXPECT_EQ(spinward::PrefabLibrary::Find("cutter_saw"), saw);
}

TEST_F(ShippedData, EveryCutterModelHasItsTriggerAndBlade) {
  spinward::RegisterGameTemplates();
  for (const char* name : {"cutter_saw", "cutter_gear", "cutter_star", "cutter_blade", "cutter_crown"}) {
    SCOPED_TRACE(name);
    spinward::TemplatePtr model = spinward::PrefabLibrary::Find(name);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->Root().FindChild("Blade"), nullptr) << "the cutter's look scales the blade";
    EXPECT_NE(model->Root().Get<engine::Collider>(), nullptr) << "the model carries the cutter's trigger";
  }
}

TEST(CutterLook, TheRingClosesOnThePropsAndOpensPastThem) {
  for (int size = 1; size <= spinward::kSizeClasses; ++size) {
    SCOPED_TRACE(size);
    const float core = spinward::kCoreRadius[static_cast<std::size_t>(size - 1)];
    EXPECT_LT(spinward::CutterLook::GoalRadius(size, true), core + 0.25f);
    EXPECT_GT(spinward::CutterLook::GoalRadius(size, false), core + 0.5f);
  }
  // Before the first pipe the cutter wears the small size.
  EXPECT_EQ(spinward::CutterLook::GoalRadius(0, false), spinward::CutterLook::GoalRadius(1, false));
}

TEST(GamePlayScene, BootLoadsItAndARunPlaysWithoutErrors) {
  scenario::ScreenRun run;
  run.Boot(/*withAds=*/false);  // the loading screen, its switch, the gameplay scene's first frame
  GameManager* manager = run.Manager();
  ASSERT_NE(manager, nullptr) << "found by the name the ad services use";
  spinward::PlayerController* player = run.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_GT(manager->WantedScore(), 0) << "the level table was loaded";

  // A tap on the start menu is the way in, and the tap itself does not cut; then the screen is held.
  run.Press("Start Button");
  EXPECT_EQ(manager->CurrentGameState(), GameState::Game);
  EXPECT_FALSE(player->IsCutting()) << "the start tap belongs to the menu";
  EXPECT_FALSE(run.Shows("Start Menu"));
  EXPECT_TRUE(run.Shows("HUD"));
  const float startY = player->Owner().transform.Position().y;
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 600.0f}));
  run.Frames(1);
  EXPECT_TRUE(player->IsCutting()) << "the HUD lets presses through to the cutter";

  run.Frames(599);
  EXPECT_GT(player->Owner().transform.Position().y, startY + 5.0f) << "the cutter climbs the track";
  EXPECT_GT(manager->Score(), 0) << "held from the start, the cutter cuts the first rings";
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

TEST(GamePlayScene, InTheMenuTheCutterRollsUpTheTrackUnharmed) {
  // Not cutting, no obstacle built in the menu can break it and no pipe is too wide.
  GameRun run;
  run.Frames(600);
  spinward::PlayerController* player = run.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->IsBroken());
  EXPECT_GT(player->Owner().transform.Position().y, 80.0f);
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
