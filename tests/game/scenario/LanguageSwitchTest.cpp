// The settings screen's LANGUAGE control, as a player uses it: a press switches every label on
// screen at once (the settings over the menu, and the menu below with its level and best score),
// the choice is stored, and the next attempt and the next start keep it.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "game/core/Strings.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::ScreenRun;

std::string TextOf(ScreenRun& run, std::string_view parent, std::string_view label) {
  engine::SceneObject* holder = run.Find(parent);
  if (!holder) return "(no " + std::string(parent) + ")";
  engine::SceneObject* object = holder->FindChild(label);
  if (!object || !object->Get<engine::Label>()) return "(no " + std::string(label) + ")";
  return object->Get<engine::Label>()->text;
}

std::string Caption(ScreenRun& run, std::string_view button) {
  return TextOf(run, button, "Label");
}

TEST(LanguageSwitch, APressSwitchesEveryLabelShownAtOnceAndTheChoiceIsKept) {
  ScreenRun run;
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  store.SetInt("level", 4);
  run.Boot();
  ASSERT_EQ(Caption(run, "Settings Button"), "SETTINGS");
  run.Press("Settings Button");
  EXPECT_EQ(TextOf(run, "Settings", "Title"), "SETTINGS");
  EXPECT_EQ(Caption(run, "Language Button"), "English");
  EXPECT_FALSE(store.HasKey("language")) << "nothing is stored until the player chooses";

  run.Press("Language Button");
  EXPECT_EQ(store.GetString("language", ""), "zh-Hans");
  // The frame of the press: the settings and the menu under them, static texts and numbered ones.
  EXPECT_EQ(TextOf(run, "Settings", "Title"), "设置");
  EXPECT_EQ(TextOf(run, "Settings", "SOUND Label"), "声音");
  EXPECT_EQ(Caption(run, "Language Button"), "中文");
  EXPECT_EQ(Caption(run, "Close Settings Button"), "关闭");
  EXPECT_EQ(TextOf(run, "Start Menu", "Hint"), "点击开始");
  EXPECT_EQ(TextOf(run, "Start Menu", "Next Level"), "第 4 关");
  EXPECT_EQ(Caption(run, "Settings Button"), "设置");

  // A screen built later (the next attempt's scene) and one shown later (the shop) speak it too.
  run.Press("Close Settings Button");
  run.Manager()->Restart();
  run.Frames(3);
  EXPECT_EQ(TextOf(run, "Start Menu", "Hint"), "点击开始");
  run.Press("Rings Button");
  EXPECT_EQ(TextOf(run, "Shop Content", "Title"), "选择刀环");
  run.Press("Back");

  // And back: the same press again.
  run.Press("Settings Button");
  run.Press("Language Button");
  EXPECT_EQ(store.GetString("language", ""), "en");
  EXPECT_EQ(TextOf(run, "Settings", "Title"), "SETTINGS");
  EXPECT_EQ(TextOf(run, "Start Menu", "Next Level"), "LEVEL 4");
}

// The next start of the game reads the stored choice before anything is shown, whatever the locale.
TEST(LanguageSwitch, AStoredChoiceShowsFromTheLoadingScreenOn) {
  ScreenRun run;
  platform::SettingsStore::Instance().SetString("language", "zh-Hans");
  run.Frames(2);
  EXPECT_EQ(TextOf(run, "Loading Screen", "Label"), "加载中");
  run.Boot();
  EXPECT_EQ(TextOf(run, "Start Menu", "Hint"), "点击开始");
}

}  // namespace
