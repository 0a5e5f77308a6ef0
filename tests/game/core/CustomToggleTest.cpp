// The settings switch: its first frame follows the stored key, each change moves the off picture
// and stores 1 or 0.

#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "game/core/CustomToggle.h"
#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

using spinward::CustomToggle;

// One object carries both the widget and the switch, with the off picture as its child. The log is
// declared before the runtime and so is still there while the runtime is torn down.
struct SwitchWorld {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Toggle* toggle = nullptr;
  CustomToggle* custom = nullptr;
  engine::SceneObject* spriteOff = nullptr;

  explicit SwitchWorld(std::string key, int stored) {
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    // A negative value leaves the key absent, which is a different case from a stored 0.
    if (stored >= 0) Store().SetInt(key, stored);
    runtime.StartScene([&](engine::Scene& s) {
      engine::SceneObject& object = s.Create("Sound Switch");
      toggle = &object.Add<engine::Toggle>();
      custom = &object.Add<CustomToggle>();
      // Key and picture are assigned while the scene is being built, before the Step in which the
      // switch reads the store.
      custom->switchPrefs = key;
      spriteOff = &object.AddChild("Off");
      spriteOff->SetActive(false);
      custom->spriteOff = spriteOff;
      // The scene's binding from the widget's change to the switch.
      engine::Ref<CustomToggle> bound(custom);
      // Stands in for the binding a scene would hold: the switch does its work only when the
      // widget reports a change. The Ref is checked first, so a change with no live switch is
      // ignored.
      toggle->onValueChanged.Subscribe([bound](bool) {
        if (bound) bound->OnToggleSwitch();
      });
    });
  }
};

TEST(CustomToggle, TheFirstFrameShowsTheStoredValue) {
  struct Case {
    int stored;  // -1: nothing stored
    bool on;
  };
  // A missing key counts as on, and a stored value is on only when it equals 1, so 2 shows as off.
  for (const Case& c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
    SwitchWorld w("vibrate_switch", c.stored);
    w.runtime.Step(kFrame);
    EXPECT_EQ(w.toggle->IsOn(), c.on) << "stored " << c.stored;
    // The picture is built hidden, so in the off cases something must have shown it during the
    // first frame.
    EXPECT_EQ(w.spriteOff->ActiveSelf(), !c.on) << "the change binding moved the picture";
  }
}

TEST(CustomToggle, EachChangeMovesThePictureAndStoresTheFlag) {
  // Starting from a stored 0 makes the first SetIsOn(true) a real change.
  SwitchWorld w("sound_switch", 0);
  w.runtime.Step(kFrame);
  ASSERT_FALSE(w.toggle->IsOn());
  w.toggle->SetIsOn(true);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(Store().GetInt("sound_switch", -1), 1);
  EXPECT_FALSE(w.spriteOff->ActiveSelf());
  w.toggle->SetIsOn(false);
  EXPECT_EQ(Store().GetInt("sound_switch", -1), 0);
  EXPECT_TRUE(w.spriteOff->ActiveSelf());
}

TEST(CustomToggle, WithoutAKeyItMovesThePictureAndTouchesNoStore) {
  SwitchWorld w("", -1);
  w.runtime.Step(kFrame);
  EXPECT_TRUE(w.toggle->IsOn());
  w.toggle->SetIsOn(false);
  EXPECT_TRUE(w.spriteOff->ActiveSelf());
  EXPECT_FALSE(Store().HasKey(""));
}

TEST(CustomToggle, WithoutAToggleItWarnsAndDoesNothing) {
  engine::LogCapture log;
  engine::Runtime runtime;
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
  CustomToggle* custom = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    // Built by hand because SwitchWorld puts a Toggle on its object in every case.
    custom = &s.Create("Bare").Add<CustomToggle>();
    custom->switchPrefs = "sound_switch";
  });
  runtime.Step(kFrame);
  // Called directly, since without a widget there is no change event to reach it. It must return
  // before writing the key.
  custom->OnToggleSwitch();
  EXPECT_TRUE(log.Contains("CustomToggle on 'Bare': no toggle", engine::LogLevel::Warning));
  EXPECT_FALSE(Store().HasKey("sound_switch"));
}

}  // namespace
}  // namespace core_test
