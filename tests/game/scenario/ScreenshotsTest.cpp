// Offscreen pictures of the game's screens, taken as a player reaches them: the menu, the HUD
// during a run, the game-over screen, the key chests and the shop, and the menu, the settings, the
// shop, a run and the game-over screen in Chinese. scripts/screenshots runs this
// with SPINWARD_SHOTS_DIR=docs to refresh the README's pictures; otherwise the pictures go to a
// temporary folder and the test checks that every screen drew without errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"
#include "tests/support/TempDir.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;

using scenario::Store;

class Shots {
 public:
  explicit Shots(ScreenRun& run) : run_(run) {
    const char* wanted = std::getenv("SPINWARD_SHOTS_DIR");
    dir_ = wanted && *wanted ? std::filesystem::path(wanted) : temp_.Path();
  }
  void Take(const std::string& name) {
    const std::filesystem::path path = dir_ / (name + ".png");
    EXPECT_TRUE(run_.Screenshot(path.string())) << path;
    EXPECT_GT(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0u, 10000u)
        << path << " is missing or blank";
  }

 private:
  ScreenRun& run_;
  TempDir temp_;
  std::filesystem::path dir_;
};

TEST(Screenshots, EveryScreenAsAPlayerReachesIt) {
  ScreenRun run(11, /*drawn=*/true);
  ASSERT_TRUE(run.render) << "offscreen GL is needed for the pictures";
  Shots shots(run);
  // A player some way in: coins to spend, a level above the first, one key held.
  Store().SetInt("coins", 650);
  Store().SetInt("level", 4);
  Store().SetInt("bestScore", 260);
  Store().SetInt("key_amount", 1);
  run.Boot();
  run.Frames(60);
  shots.Take("menu");

  run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  run.Frames(70);
  shots.Take("screenshot");  // the README's picture: a held run cutting its rings
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  run.Frames(2);
  shots.Take("hud");

  // The finish: a won run with a coin reward, then the offer's decline shows.
  ASSERT_EQ(run.State(), GameState::Game);
  run.Manager()->SetScore(run.Manager()->Score() + 96);
  run.Manager()->GameOver(true);
  run.Frames(200);
  shots.Take("game-over");

  // The single reward, then the skin offer (650 coins buy several skins), then the next run.
  run.Press("No Thanks Button");
  run.Frames(200);
  shots.Take("skin-offer");
  run.Press("Next Button");
  run.Frames(3);

  // Three keys open the way to the chests.
  Store().SetInt("key_amount", 3);
  run.Press("Start Button");
  run.Manager()->GameOver(true);
  run.Frames(2);
  run.Press("Chests Button");
  run.Press("Closed");
  run.Frames(40);
  shots.Take("key-chests");

  // The shop, from the next attempt's menu.
  run.Manager()->Restart();
  run.Frames(3);
  run.Press("Rings Button");
  run.Frames(20);
  shots.Take("shop");
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

// The same screens in Chinese, as a player whose choice is stored sees them, and the settings with
// their LANGUAGE control.
TEST(Screenshots, TheScreensInChinese) {
  ScreenRun run(11, /*drawn=*/true);
  ASSERT_TRUE(run.render) << "offscreen GL is needed for the pictures";
  Shots shots(run);
  Store().SetString("language", "zh-Hans");
  Store().SetInt("coins", 650);
  Store().SetInt("level", 4);
  Store().SetInt("bestScore", 260);
  run.Boot();
  run.Frames(60);
  shots.Take("zh-menu");
  run.Press("Settings Button");
  run.Frames(20);
  shots.Take("zh-settings");
  run.Press("Close Settings Button");
  run.Press("Rings Button");
  run.Frames(20);
  shots.Take("zh-shop");
  run.Press("Back");
  run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  run.Frames(70);
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  run.Frames(2);
  shots.Take("zh-hud");
  run.Manager()->SetScore(run.Manager()->Score() + 96);
  run.Manager()->GameOver(true);
  run.Frames(200);
  shots.Take("zh-game-over");
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
