// A run started from the menu at any moment, with the pointer held from the start press on, lives
// through its first 1.5 s of climb: the menu's moving track and the run's first stretch hold no
// obstacle and no wider pipe.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/ui/UiRect.h"
#include "game/scenes/UiKit.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;

constexpr float kFairSeconds = 1.5f;

TEST(FairStart, AHeldStartAtAnyMomentOfTheMenuLivesThroughItsFirstSecondAndAHalf) {
  std::mt19937 moments(2024);
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScreenRun run(seed);
    // Half the runs at a level dense with both kinds of obstacle, half at the first level (wider
    // pipes only).
    if (seed % 2 == 0) platform::SettingsStore::Instance().SetInt("level", 14);
    run.Boot(false);
    // Anywhere from the first frames of the menu to several seconds into it.
    run.Frames(std::uniform_int_distribution<int>(0, 420)(moments));
    ASSERT_EQ(run.State(), GameState::Menu);

    engine::SceneObject* start = run.Find("Start Button");
    ASSERT_NE(start, nullptr);
    run.uiSystem->Layout();
    engine::Input::Inject(engine::InputEvent::PressAt(spinward::ui::PressPoint(*start)));
    run.Frames(1);
    ASSERT_EQ(run.State(), GameState::Game);
    spinward::PlayerController* cutter = run.Player();
    ASSERT_TRUE(cutter->IsCutting()) << "the start press is the run's first cut";

    const float from = cutter->GetTransform().Position().y;
    const float to = from + kFairSeconds * cutter->speed;
    ASSERT_TRUE(
        run.RunUntil([&] { return cutter->IsBroken() || cutter->GetTransform().Position().y >= to; }, 200));
    EXPECT_FALSE(cutter->IsBroken()) << "broke at height " << cutter->GetTransform().Position().y << ", "
                                     << cutter->GetTransform().Position().y - from << " after the start";
    EXPECT_EQ(run.State(), GameState::Game);
    EXPECT_TRUE(cutter->IsCutting());
  }
}

}  // namespace
