// The shop as a player uses it, through the shipped gameplay scene's controls: open the ring shop
// from the menu, buy a ring and see the cutter wear it at once, fail to afford another, go back to
// an owned one; then buy a pipe skin, which lines the track from the next scene on.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/core/Music.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;

using scenario::Store;

// The open shop's cell that shows `entry`.
engine::SceneObject* CellOf(const ScreenRun& run, std::string_view entry) {
  engine::SceneObject* shop = run.Find("Shop");
  if (!shop) return nullptr;
  for (spinward::ShopItem* cell : shop->GetAllInChildren<spinward::ShopItem>()) {
    if (cell->Item() && cell->Item()->name == entry) return &cell->Owner();
  }
  return nullptr;
}

bool Marked(const ScreenRun& run, std::string_view entry) {
  engine::SceneObject* cell = CellOf(run, entry);
  auto shop = spinward::ShopManager::Instance();
  return cell && shop && shop->selector && shop->selector->Owner().Parent() == cell;
}

// Music objects alive in the active and the persistent scene.
int MusicObjects(const ScreenRun& run) {
  int count = 0;
  for (const engine::Scene* scene : {&run.runtime.ActiveScene(), &run.runtime.PersistentScene()}) {
    for (const auto& object : scene->Objects()) {
      if (object->Get<spinward::Music>() && !object->IsBeingDestroyed()) ++count;
    }
  }
  return count;
}

std::string Worn(const ScreenRun& run) {
  spinward::PlayerController* player = run.Player();
  return player && player->cutter ? player->cutter->Name() : std::string("-");
}

TEST(ShopFlow, ARingBoughtInTheShopIsWornAtOnceAndAPipeSkinLinesTheNextTrack) {
  ScreenRun run;
  Store().SetInt("coins", 400);  // shipped prices: ring_2 150, ring_3 350, pipe_2 100
  run.Boot();
  ASSERT_EQ(run.State(), GameState::Menu);
  EXPECT_EQ(Worn(run), "ring_1");

  run.Press("Rings Button");
  ASSERT_TRUE(run.Shows("Shop"));
  EXPECT_EQ(spinward::ShopManager::Instance()->title->text, "SELECT RING");
  const int bannersBefore = run.ads->bannerShows;

  // 150 of the 400 coins: bought, selected, and on the cutter in the running scene.
  run.Press(CellOf(run, "ring_2"), "ring_2");
  EXPECT_EQ(run.Manager()->Coins(), 250);
  EXPECT_EQ(Store().GetInt("ring_2_unlocked", 0), 1);
  EXPECT_EQ(Store().GetString("ring_selected", "-"), "ring_2");
  EXPECT_TRUE(Marked(run, "ring_2"));
  EXPECT_FALSE(CellOf(run, "ring_2")->FindChild("Locker")->ActiveSelf());
  EXPECT_EQ(Worn(run), "ring_2");

  // 350 is more than is left: nothing changes.
  run.Press(CellOf(run, "ring_3"), "ring_3");
  EXPECT_EQ(run.Manager()->Coins(), 250);
  EXPECT_EQ(Store().GetInt("ring_3_unlocked", 0), 0);
  EXPECT_TRUE(CellOf(run, "ring_3")->FindChild("Locker")->ActiveSelf());
  EXPECT_EQ(Worn(run), "ring_2");

  // An owned ring is selected for free.
  run.Press(CellOf(run, "ring_1"), "ring_1");
  EXPECT_EQ(run.Manager()->Coins(), 250);
  EXPECT_TRUE(Marked(run, "ring_1"));
  EXPECT_EQ(Worn(run), "ring_1");
  EXPECT_EQ(run.ads->interstitials, 0) << "one purchase so far";
  EXPECT_EQ(run.ads->bannerShows, bannersBefore) << "the banner came on once, when the shop opened";

  // Back to the menu (a new scene life), then the pipe shop.
  run.Press("Back");
  run.Frames(1);  // the new scene's first frame reads the stored progress
  ASSERT_FALSE(run.Shows("Shop"));
  ASSERT_EQ(run.State(), GameState::Menu);
  EXPECT_EQ(MusicObjects(run), 1) << "the boot scene's music plays on; the new scene's copy went";
  EXPECT_EQ(run.Manager()->Coins(), 250) << "the coins were kept across the reload";
  EXPECT_EQ(Worn(run), "ring_1");
  run.Press("Pipes Button");
  EXPECT_EQ(spinward::ShopManager::Instance()->title->text, "SELECT PIPE");
  run.Press(CellOf(run, "pipe_2"), "pipe_2");
  EXPECT_EQ(run.Manager()->Coins(), 150);
  EXPECT_EQ(Store().GetString("skin_selected", "-"), "pipe_2");
  EXPECT_EQ(run.ads->interstitials, 1) << "every second purchase";
  EXPECT_EQ(spinward::PipeGenerator::Instance()->propConfig.name, "pipe_1")
      << "the running track keeps its skin";

  run.Press("Back");
  run.Frames(1);
  ASSERT_EQ(run.State(), GameState::Menu);
  EXPECT_EQ(spinward::PipeGenerator::Instance()->propConfig.name, "pipe_2");
  EXPECT_EQ(run.Manager()->Coins(), 150);
  EXPECT_EQ(MusicObjects(run), 1);
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace

namespace {

// The selected mark of every cell, in the last column too, lies inside the list (which clips what
// reaches past it) and the window, in portrait and landscape windows.
TEST(ShopLayout, TheSelectedBadgeOfEveryCellLiesInsideTheListAndTheWindow) {
  for (const char* menu : {"Rings Button", "Pipes Button"}) {
    ScreenRun run;
    run.Boot();
    run.Press(menu);
    ASSERT_TRUE(run.Shows("Shop"));
    auto shop = spinward::ShopManager::Instance();
    const engine::SceneObject* list = run.Find("List");
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(960, 540),
                              glm::ivec2(1280, 720), glm::ivec2(400, 700)}) {
      run.uiSystem->SetScreenSize(screen);
      run.Frames(1);
      for (spinward::ShopItem* cell : run.Find("Shop")->GetAllInChildren<spinward::ShopItem>()) {
        SCOPED_TRACE(std::string(menu) + " " + cell->Item()->name + " at " + std::to_string(screen.x) + "x" +
                     std::to_string(screen.y));
        shop->Select(cell->Owner());
        run.uiSystem->Layout();
        const engine::Rect view = list->Get<engine::UiRect>()->ScreenRect();
        const engine::Rect window{engine::vec2(0.0f), engine::vec2(screen)};
        const engine::Rect cellRect = cell->Owner().Get<engine::UiRect>()->ScreenRect();
        if (!view.Contains(cellRect.Center())) continue;  // scrolled out of view
        for (const char* part : {"Badge", "Star"}) {
          const engine::Rect badge =
              shop->selector->Owner().FindChild(part)->Get<engine::UiRect>()->ScreenRect();
          for (const engine::vec2 corner : {badge.Min(), badge.Max()}) {
            EXPECT_TRUE(window.Contains(corner)) << part << " reaches past the window's edge";
            EXPECT_TRUE(view.Contains(corner)) << part << " is clipped by the list";
          }
        }
      }
    }
  }
}

}  // namespace
