// The start menu's and the settings screen's controls, pressed as a player would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/core/SoundManager.h"
#include "game/screens/UIManager.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::VIDEO_PLACE;

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

float SoundVolume() {
  float decibels = 1.0f;
  spinward::SoundManager::Instance()->mainMixer->GetFloat("sound_volume", decibels);
  return decibels;
}

TEST(MenuControls, TheCoinsVideoGrantsFourHundredWithTheBurst) {
  ScreenRun run;
  run.Boot();
  run.Press("Coins Video Button");
  EXPECT_EQ(run.ads->videos, (std::vector<VIDEO_PLACE>{VIDEO_PLACE::COINS}));
  EXPECT_EQ(run.Manager()->Coins(), 400);
  EXPECT_TRUE(run.Shows("Coin Burst"));
  engine::SceneObject* amount = run.Find("Coins")->FindChild("Amount");
  EXPECT_EQ(amount->Get<engine::Label>()->text, "400") << "the menu's coin label follows";
  EXPECT_EQ(run.State(), GameState::Menu) << "a press on a menu control does not start the run";
}

TEST(MenuControls, TheSettingsSwitchesStoreAndApplyTheirStateAndTheLogShowsOnRequest) {
  ScreenRun run;
  Store().SetInt("sound_switch", 0);  // turned off in an earlier session
  run.Boot();
  EXPECT_FLOAT_EQ(SoundVolume(), -80.0f) << "the stored setting holds before the screen is opened";
  EXPECT_FALSE(run.Shows("Settings"));
  run.Press("Settings Button");
  ASSERT_TRUE(run.Shows("Settings"));
  EXPECT_TRUE(run.Find("Sound Switch")->FindChild("Off")->ActiveSelf()) << "the switch shows the stored off";

  run.Press("Sound Switch");
  EXPECT_EQ(Store().GetInt("sound_switch", -1), 1);
  EXPECT_FLOAT_EQ(SoundVolume(), 0.0f);
  EXPECT_FALSE(run.Find("Sound Switch")->FindChild("Off")->ActiveSelf());
  run.Press("Vibration Switch");
  EXPECT_EQ(Store().GetInt("vibrate_switch", -1), 0);
  EXPECT_TRUE(run.Find("Vibration Switch")->FindChild("Off")->ActiveSelf());

  EXPECT_FALSE(run.Shows("Log"));
  run.Press("Log Button");
  EXPECT_TRUE(run.Shows("Log"));
  run.Press("Close Settings Button");
  EXPECT_FALSE(run.Shows("Settings"));
  EXPECT_TRUE(run.Shows("Log")) << "the log stays until it is hidden again";
  EXPECT_EQ(run.State(), GameState::Menu);
  run.Press("Start Button");
  EXPECT_EQ(run.State(), GameState::Game);
}

}  // namespace

namespace {

TEST(Controls, EveryControlOfTheGameplaySceneIsLargeEnoughForAFinger) {
  ScreenRun run;
  run.Boot();
  int checked = 0;
  for (const auto& object : run.runtime.ActiveScene().Objects()) {
    auto* control = object->Get<engine::Selectable>();
    auto* rect = object->Get<engine::UiRect>();
    if (!control || !control->interactable || !rect) continue;
    if (rect->anchorMin != rect->anchorMax) continue;  // stretched over its parent: as large as it is
    SCOPED_TRACE(object->Name());
    EXPECT_GE(std::min(rect->sizeDelta.x, rect->sizeDelta.y), spinward::ui::kTouch);
    ++checked;
  }
  EXPECT_GT(checked, 20) << "the menu, game-over, settings, chest, box, shop and rating controls";
}

}  // namespace
