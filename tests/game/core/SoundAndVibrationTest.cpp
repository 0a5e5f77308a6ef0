// Sound effects, the sound setting's mixer level, and vibration through the native plugin.

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "game/core/DeviceHelper.h"
#include "game/core/SoundManager.h"
#include "game/core/UISettings.h"
#include "platform/native/NativeBridge.h"
#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

using spinward::SoundManager;
using spinward::UISettings;
using Torvane::DeviceHelper;

// Records which clip started on which channel.
class PlayLog : public engine::AudioBackend {
 public:
  // Keeps a reference, not a copy, so the vector has to outlive the audio system that owns this
  // backend.
  explicit PlayLog(std::vector<std::string>& plays) : plays_(plays) {}
  // The overlap test starts six effects without a frame in between, so fewer than six channels
  // would leave the last ones no free channel.
  int ChannelCount() const override { return 8; }
  void Play(int channel, const engine::AudioClip& clip, bool /*loop*/, float /*gain*/) override {
    plays_.push_back(clip.Name() + "@" + std::to_string(channel));
  }
  void SetGain(int, float) override {}
  void Halt(int) override {}

 private:
  std::vector<std::string>& plays_;
};

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
  // 4410 mono samples at 44100 per second last 0.1 s, about six frames of 1/60 s.
  return std::make_shared<engine::AudioClip>(name, std::vector<float>(4410, 0.1f), 44100, 1);
}

struct SoundWorld {
  engine::LogCapture log;
  std::vector<std::string> plays;
  // Declared after plays, which the backend refers to, and before runtime: members are destroyed
  // in reverse order, so the runtime goes first and the list last.
  engine::AudioSystem audio{std::make_unique<PlayLog>(plays)};
  engine::Runtime runtime;
  SoundManager* sounds = nullptr;
  engine::SceneObject* settingsScreen = nullptr;

  explicit SoundWorld(bool settingsActive = true) {
    // A fresh store for each world keeps a switch stored by one case from reaching the next. Tests
    // store their own values after construction, since anything stored earlier is replaced here.
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    runtime.AddSystem(audio);
    runtime.StartScene([&](engine::Scene& s) {
      engine::SceneObject& object = s.Create("Sound Manager");
      auto& source = object.Add<engine::AudioSource>();
      sounds = &object.Add<SoundManager>();
      sounds->mainMixer = std::make_shared<engine::AudioMixer>();
      sounds->mainMixer->ExposeLevel("sound_volume", engine::AudioMixer::kMaster);
      sounds->mainMixer->SetFloat("sound_volume", 12.0f);  // a level neither setting gives
      sounds->audioSource = &source;
      sounds->click = Clip("click");
      sounds->collect = Clip("collect");
      sounds->win = Clip("win");
      sounds->lost = Clip("lost");
      settingsScreen = &s.Create("Settings");
      settingsScreen->Add<UISettings>();
      // Set while the scene is still being built, so an inactive screen never gets an active first
      // frame.
      settingsScreen->SetActive(settingsActive);
    });
  }
  // The destructor body runs before any member is destroyed, so the system is taken out while both
  // it and the runtime are alive.
  ~SoundWorld() { runtime.RemoveSystem(audio); }

  float Level() const {
    // Starts at a level no test expects (they use 12, 0 and -80), so a failed read also fails the
    // caller's comparison.
    float decibels = 1.0f;
    EXPECT_TRUE(sounds->mainMixer->GetFloat("sound_volume", decibels));
    return decibels;
  }
};

TEST(Sound, EachEffectPlaysItsClipAndEffectsOverlap) {
  SoundWorld w;
  w.runtime.Step(kFrame);
  w.sounds->ClickSound();
  w.sounds->CollectSound();
  w.sounds->CollectSound();
  w.sounds->WinSound();
  w.sounds->LostSound();
  EXPECT_EQ(w.plays, (std::vector<std::string>{"click@0", "collect@1", "collect@2", "win@3", "lost@4"}))
      << "a new effect takes a free channel instead of cutting one still sounding";
  // Calls the effect by its name as text, which a rename of the method alone would break; it must
  // add the sixth entry.
  EXPECT_TRUE(w.sounds->CallMethod("ClickSound"));
  EXPECT_EQ(w.plays.size(), 6u);
}

TEST(Sound, AMissingClipOrSourcePlaysNothing) {
  SoundWorld w;
  // Two separate gaps: first a missing clip with the source present, then a missing source with
  // the clip present.
  w.sounds->win.reset();
  w.sounds->WinSound();
  w.sounds->audioSource = nullptr;
  w.sounds->CollectSound();
  EXPECT_TRUE(w.plays.empty());
}

TEST(Sound, TheStoredSwitchSetsTheMixerOnTheSettingsScreensFirstFrame) {
  struct Case {
    int stored;  // -1: nothing stored
    float decibels;
  };
  // Only a stored 1 or no stored value gives 0 dB; the 2 shows that other numbers count as off,
  // not as any nonzero value being on.
  for (const Case& c : {Case{-1, 0.0f}, Case{1, 0.0f}, Case{0, -80.0f}, Case{2, -80.0f}}) {
    SoundWorld w;
    if (c.stored >= 0) Store().SetInt("sound_switch", c.stored);
    EXPECT_EQ(w.Level(), 12.0f) << "nothing applied before the first frame";
    w.runtime.Step(kFrame);
    EXPECT_EQ(w.Level(), c.decibels) << "stored " << c.stored;
  }
}

TEST(Sound, AnInactiveSettingsScreenAppliesTheSwitchWhenFirstShown) {
  SoundWorld w(/*settingsActive=*/false);
  Store().SetInt("sound_switch", 0);
  w.runtime.Run(3, kFrame);
  EXPECT_EQ(w.Level(), 12.0f);
  w.settingsScreen->SetActive(true);
  w.runtime.Step(kFrame);
  EXPECT_EQ(w.Level(), -80.0f);
  Store().SetInt("sound_switch", 1);
  // UpdateState must read the store again and set the mixer at once, as no frame runs before the
  // check.
  EXPECT_TRUE(w.settingsScreen->Get<UISettings>()->CallMethod("UpdateState"));
  EXPECT_EQ(w.Level(), 0.0f);
}

// Records the plugin calls that reach the native bridge.
struct PluginProbe {
  std::vector<int> calls;
  PluginProbe() {
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    // The callback holds this probe's address, so the destructor has to reset the bridge before
    // calls goes away, and a probe must not be copied or moved.
    platform::NativeBridge::Register("com.torvane.zendraextension.DeviceHelper", "vibrate",
                                     [this](int32_t ms) { calls.push_back(ms); });
  }
  ~PluginProbe() { platform::NativeBridge::ResetToDesktopDefaults(); }
};

TEST(Vibration, TheSwitchGatesEveryCallToThePlugin) {
  struct Case {
    int stored;  // -1: nothing stored
    bool allowed;
  };
  for (const Case& c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
    PluginProbe probe;
    if (c.stored >= 0) Store().SetInt("vibrate_switch", c.stored);
    DeviceHelper::VibrateShort();
    DeviceHelper::VibrateShort();
    DeviceHelper::VibrateLong();
    DeviceHelper::Vibrate(120);
    // Two short calls give 15 each, the long one 400, and the explicit 120 passes through
    // unchanged. With the switch off, the explicit duration is held back too.
    const std::vector<int> expected = c.allowed ? std::vector<int>{15, 15, 400, 120} : std::vector<int>{};
    EXPECT_EQ(probe.calls, expected) << "stored " << c.stored;
  }
}

TEST(Vibration, TheDesktopBuildAnswersThePluginsClassAndMethod) {
  // Drops registrations made by other tests, so that only the desktop defaults can answer for the
  // names DeviceHelper uses.
  platform::NativeBridge::ResetToDesktopDefaults();
  EXPECT_TRUE(platform::NativeBridge::Has(DeviceHelper::kPluginClass, DeviceHelper::kPluginMethod));
}

}  // namespace
}  // namespace core_test
