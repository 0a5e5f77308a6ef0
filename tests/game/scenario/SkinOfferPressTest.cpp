// The result screen's skin offer spends coins: it comes up in the middle of the screen, where the
// reward offer's NO THANKS was just tapped, and buys only on a press begun on it once it is there.

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;

using scenario::Store;

TEST(SkinOffer, BuysOnlyOnADeliberatePressBegunOnItAfterItAppeared) {
  ScreenRun run;
  Store().SetInt("coins", 100);  // the price of the cheapest locked skin
  run.Boot();
  run.Press("Start Button");
  run.Manager()->GameOver(false);
  run.Frames(1);
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 200));

  // A double tap on NO THANKS: the first takes the reward and brings the offer up under the pointer.
  run.uiSystem->Layout();
  const engine::vec2 noThanks = spinward::ui::PressPoint(*run.Find("No Thanks Button"));
  run.Press("No Thanks Button");
  ASSERT_TRUE(run.Shows("Unlock Item"));
  run.uiSystem->Layout();
  ASSERT_EQ(run.uiSystem->HitTest(noThanks), run.Find("Unlock Item")) << "the offer lies where NO THANKS was";
  engine::Input::Inject(engine::InputEvent::PressAt(noThanks));
  run.Frames(1);
  engine::Input::Inject(engine::InputEvent::ReleaseAt(noThanks));
  run.Frames(2);
  EXPECT_EQ(Store().GetInt("pipe_2_unlocked", 0), 0) << "the second tap bought the skin";
  EXPECT_EQ(run.Manager()->Coins(), 100);

  // A press held from before, let go over the offer, buys nothing either.
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 100.0f}));
  run.Frames(40);
  engine::Input::Inject(engine::InputEvent::ReleaseAt(spinward::ui::PressPoint(*run.Find("Unlock Item"))));
  run.Frames(2);
  EXPECT_EQ(Store().GetInt("pipe_2_unlocked", 0), 0);

  // A press of its own buys it.
  run.Press("Unlock Item");
  run.Frames(1);
  EXPECT_EQ(Store().GetInt("pipe_2_unlocked", 0), 1);
  EXPECT_EQ(Store().GetInt("coins", -1), 0);
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
