// The start menu's and the settings screen's controls, pressed as a player would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/core/SoundManager.h"
#include "game/screens/LogView.h"
#include "game/screens/UIManager.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::VIDEO_PLACE;

using scenario::Store;

// The sound manager must exist, so call this only after Boot. The start value of 1 is neither of
// the levels the tests expect, 0 and -80, so a parameter that could not be read does not pass for
// a real one.
float SoundVolume() {
  float decibels = 1.0f;
  spinward::SoundManager::Instance()->mainMixer->GetFloat("sound_volume", decibels);
  return decibels;
}

TEST(MenuControls, TheCoinsVideoGrantsFourHundredWithTheBurst) {
  ScreenRun run;
  run.Boot();
  run.Press("Coins Video Button");
  // Comparing the whole list also shows that one press asked for one video and no more.
  EXPECT_EQ(run.ads->videos, (std::vector<VIDEO_PLACE>{VIDEO_PLACE::COINS}));
  EXPECT_EQ(run.Manager()->Coins(), 400);
  EXPECT_TRUE(run.Shows("Coin Burst"));
  engine::SceneObject* amount = run.Find("Coins")->FindChild("Amount");
  EXPECT_EQ(amount->Get<engine::Label>()->text, "400") << "the menu's coin label follows";
  EXPECT_EQ(run.State(), GameState::Menu) << "a press on a menu control does not start the run";
}

TEST(MenuControls, TheSettingsSwitchesStoreAndApplyTheirState) {
  ScreenRun run;
  // Written before Boot so that the game finds it when it starts, like a setting kept from an
  // earlier session.
  Store().SetInt("sound_switch", 0);  // turned off in an earlier session
  run.Boot();
  EXPECT_FLOAT_EQ(SoundVolume(), -80.0f) << "the stored setting holds before the screen is opened";
  EXPECT_FALSE(run.Shows("Settings"));
  run.Press("Settings Button");
  ASSERT_TRUE(run.Shows("Settings"));
  EXPECT_TRUE(run.Find("Sound Switch")->FindChild("Off")->ActiveSelf()) << "the switch shows the stored off";

  run.Press("Sound Switch");
  // The fallback of -1 is a value no switch stores, so a missing key cannot be taken for on or
  // off.
  EXPECT_EQ(Store().GetInt("sound_switch", -1), 1);
  EXPECT_FLOAT_EQ(SoundVolume(), 0.0f);
  EXPECT_FALSE(run.Find("Sound Switch")->FindChild("Off")->ActiveSelf());
  // Nothing was stored for vibration, so it starts from its default of on and the first press
  // stores 0.
  run.Press("Vibration Switch");
  EXPECT_EQ(Store().GetInt("vibrate_switch", -1), 0);
  EXPECT_TRUE(run.Find("Vibration Switch")->FindChild("Off")->ActiveSelf());

  run.Press("Close Settings Button");
  EXPECT_FALSE(run.Shows("Settings"));
  EXPECT_EQ(run.State(), GameState::Menu);
  run.Press("Start Button");
  EXPECT_EQ(run.State(), GameState::Game);
}

// Follows the path to the label without checks, so the log view with its card must be in the scene
// when this is called.
std::string LogLines(const ScreenRun& run) {
  return run.Find("Log")->FindChild("Card")->FindChild("Lines")->Get<engine::Label>()->text;
}

TEST(MenuControls, ShowLogOpensTheLogViewOverEverythingWithItsLastLinesAndItsCloseHidesIt) {
  ScreenRun run;
  run.Boot();
  run.Press("Settings Button");
  EXPECT_FALSE(run.Shows("Log"));
  run.Press("Log Button");
  ASSERT_TRUE(run.Shows("Log"));
  EXPECT_EQ(LogLines(run), "Nothing logged yet.") << "an empty log says so";
  // On top: the view, not the settings card below it, takes a press in the middle of the screen.
  engine::SceneObject* hit = run.uiSystem->HitTest(engine::vec2(270.0f, 480.0f));
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == run.Find("Log") || hit->IsDescendantOf(*run.Find("Log"))) << hit->Name();
  run.Press("Close Log Button");
  EXPECT_FALSE(run.Shows("Log"));
  EXPECT_TRUE(run.Shows("Settings")) << "closing the log goes back to where it was opened";

  // Messages logged since show at the bottom, the newest last; only the last lines fit.
  for (int i = 1; i <= 30; ++i) spinward::UIManager::Instance()->Log("line " + std::to_string(i));
  run.Press("Log Button");
  run.Frames(1);
  const std::string lines = LogLines(run);
  EXPECT_EQ(lines.substr(lines.size() - 7), "line 30");
  EXPECT_EQ(lines.find("line 12\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("line 13\n"), std::string::npos) << lines;
  // Position 0 means that the full text still begins with the first message, though the view has
  // dropped it.
  EXPECT_EQ(spinward::UIManager::Instance()->logText->text.find("line 1\n"), 0u)
      << "the log itself keeps all";
}

TEST(MenuControls, SwitchValuesThatAreNoNumberAreLoggedOnceAndStoredAsTheGameReadsThem) {
  ScreenRun run;
  Store().SetString("sound_switch", "on");
  // The word "off" does not turn the switch off: any text that is not a number is read as the
  // default, which is on, and 1 is stored in its place.
  Store().SetString("vibrate_switch", "off");
  run.Boot();
  run.Press("Settings Button");
  EXPECT_FALSE(run.Find("Sound Switch")->FindChild("Off")->ActiveSelf()) << "read as the default: on";
  EXPECT_FALSE(run.Find("Vibration Switch")->FindChild("Off")->ActiveSelf());
  EXPECT_FLOAT_EQ(SoundVolume(), 0.0f);
  EXPECT_EQ(Store().GetInt("sound_switch", -1), 1);
  EXPECT_EQ(Store().GetInt("vibrate_switch", -1), 1);
  run.Press("Close Settings Button");
  // The first reading replaced the texts with numbers, so this second opening must add no warning.
  // The exact list below would be longer if it did.
  run.Press("Settings Button");  // read again: clean now
  std::vector<std::string> warnings;
  for (const auto& line : run.log.Lines()) {
    if (line.text.find("_switch") != std::string::npos) warnings.push_back(line.text);
  }
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "settings: \"sound_switch\" held the text 'on', which is not a number; it is now 1",
                "settings: \"vibrate_switch\" held the text 'off', which is not a number; it is now 1"}));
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
    // With anchors apart, sizeDelta is the difference from the parent's size and not the control's
    // own size, so it cannot be held against a minimum.
    if (rect->anchorMin != rect->anchorMax) continue;  // stretched over its parent: as large as it is
    SCOPED_TRACE(object->Name());
    // The shorter side decides: a wide but flat control is still hard to hit.
    EXPECT_GE(std::min(rect->sizeDelta.x, rect->sizeDelta.y), spinward::ui::kTouch);
    ++checked;
  }
  // Guards against a loop that skips everything and passes without having measured a control.
  EXPECT_GT(checked, 20) << "the menu, game-over, settings, chest, box, shop and rating controls";
}

}  // namespace
