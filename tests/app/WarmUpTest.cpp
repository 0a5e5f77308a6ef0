// The loading screen builds what play draws: once the gameplay scene is up, three attempts played
// through every screen meet no draw state the renderer had not drawn already (a software GL driver
// would build code for a new one in the middle of play), and no skin picture that was not made
// already (the menu's, the skin offer's).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/bot/Autoplay.h"
#include "game/core/GameManager.h"
#include "game/shop/IconRenderer.h"
#include "tests/app/AppRun.h"

namespace {

TEST(WarmUp, NoFrameOfThreeAttemptsDrawsAStateTheLoadingScreenDidNotBuild) {
  app_test::AppRun run(1);
  spinward::bot::AutoplaySettings settings;
  settings.attempts = 3;
  settings.seed = 1;
  int lines = 0;
  spinward::bot::Autoplay bot(run.runtime, settings, [&lines](const std::string&) { ++lines; });
  run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  int loadedStates = -1;
  std::uint64_t loadedPictures = 0;
  for (int frame = 0; frame < 20000 && !run.runtime.QuitRequested(); ++frame) {
    if (loadedStates < 0) loadedPictures = spinward::EntryIconCount();  // before the switch
    run.runtime.Step(1.0f / 60.0f);
    if (loadedStates < 0 && run.runtime.Find(spinward::kGameManagerObjectName)) {
      loadedStates = run.render->Stats().drawStates;
    }
  }
  run.runtime.RemoveSystem(bot);
  ASSERT_GE(loadedStates, 0) << "the gameplay scene never came up";
  EXPECT_EQ(lines, 3) << "three attempts played";
  EXPECT_EQ(loadedStates, engine::kDrawStates) << "every state was built during loading";
  EXPECT_EQ(run.render->Stats().drawStates, loadedStates) << "a frame of play drew a state first";
  EXPECT_GT(loadedPictures, 0u);
  EXPECT_EQ(spinward::EntryIconCount(), loadedPictures) << "a skin picture was made after the loading screen";
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
