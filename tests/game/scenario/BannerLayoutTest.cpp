// No control of a screen that shows the advert banner lies under it, at any window size: the
// result (loss and win), the skin offer, the key chests, the prop box, the rating prompt over the
// result, and the shop, each laid out in portrait and landscape windows from the smallest up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::ScreenRun;
using spinward::GameManager;

using scenario::Store;

const glm::ivec2 kSizes[] = {{540, 960}, {960, 540}, {1280, 720}, {1080, 1920}, {720, 1280},
                             {320, 480}, {480, 320}, {400, 900},  {1920, 1080}};

// Every control shown under `root` has its centre above the banner and inside the window at every
// size; `expected` names controls that must be among them.
void ClearOfTheBanner(ScreenRun& run, std::string_view root, const std::vector<std::string>& expected) {
  SCOPED_TRACE(std::string(root));
  for (glm::ivec2 size : kSizes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    run.uiSystem->SetScreenSize(size);
    run.Frames(2);  // the canvas follows the window, the screens their space above the banner
    run.uiSystem->Layout();
    const engine::Rect banner = platform::AdOverlay::LayoutFor(size).banner;
    const engine::Rect window{engine::vec2(0.0f), engine::vec2(size)};
    std::vector<std::string> seen;
    engine::SceneObject* top = run.Find(root);
    ASSERT_NE(top, nullptr);
    for (engine::Selectable* control : top->GetAllInChildren<engine::Selectable>()) {
      if (!control->IsInteractable() || !control->Owner().Get<engine::UiRect>()) continue;
      const engine::vec2 centre = control->Owner().Get<engine::UiRect>()->ScreenRect().Center();
      seen.push_back(control->Owner().Name());
      EXPECT_FALSE(banner.Contains(centre)) << control->Owner().Name() << " lies under the banner";
      EXPECT_TRUE(window.Contains(centre)) << control->Owner().Name() << " lies outside the window";
    }
    for (const std::string& name : expected) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " was not shown";
    }
  }
  run.uiSystem->SetScreenSize({540, 960});
  run.Frames(2);
}

TEST(BannerLayout, TheResultAndTheSkinOfferAndTheRatingPromptKeepTheirControlsAboveTheBanner) {
  ScreenRun run;
  Store().SetInt("coins", 100);
  run.Boot();
  GameManager::playTimes = 3;  // this game over is the fourth: the rating prompt comes with it
  run.Press("Start Button");
  run.Manager()->GameOver(false);
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 240));
  ASSERT_TRUE(run.Shows("Rating"));
  ClearOfTheBanner(run, "Rating", {"Rate", "Later"});
  run.Press("Later");
  ClearOfTheBanner(run, "Game Over", {"Revive Button", "No Thanks Button"});
  run.Press("No Thanks Button");
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("Next Button"); }, 240));
  ClearOfTheBanner(run, "Game Over", {"Unlock Item", "Next Button"});
}

TEST(BannerLayout, TheKeyChestsAndThePropBoxKeepTheirControlsAboveTheBanner) {
  ScreenRun run;
  Store().SetInt("key_amount", 3);
  run.Boot();
  GameManager::playTimes = 5;  // the sixth game over, a win, brings the prop box
  run.Press("Start Button");
  run.Manager()->SetScore(30);
  run.Manager()->GameOver(true);
  run.Frames(1);
  ASSERT_TRUE(run.Shows("Prop Box"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Find("Prop Box")->FindChild("No Thanks")->ActiveSelf(); }, 400));
  ClearOfTheBanner(run, "Prop Box", {"Open", "No Thanks"});
  run.Press("Open");
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("Collect"); }, 300));
  ClearOfTheBanner(run, "Prop Box", {"Collect"});
  run.Press("Collect");

  ClearOfTheBanner(run, "Game Over", {"Chests Button"});
  run.Press("Chests Button");
  ASSERT_TRUE(run.Shows("Key Chests"));
  ClearOfTheBanner(run, "Key Chests", {"Closed"});
  for (const char* chest : {"Chest 1", "Chest 2", "Chest 3"})
    run.Press(run.Find(chest)->FindChild("Closed"), chest);
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks"); }, 240));
  ClearOfTheBanner(run, "Key Chests", {"Video Keys", "No Thanks", "Closed"});
  run.Press("No Thanks");
  ClearOfTheBanner(run, "Game Over", {"Double Button"});
}

TEST(BannerLayout, TheShopKeepsItsCellsAndItsWayBackAboveTheBanner) {
  for (const char* menu : {"Rings Button", "Pipes Button"}) {
    ScreenRun run;
    run.Boot();
    run.Press(menu);
    ASSERT_TRUE(run.Shows("Shop"));
    ClearOfTheBanner(run, "Shop", {"Back", "Skin Cell"});
  }
}

}  // namespace
