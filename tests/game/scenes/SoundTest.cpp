// The game's sound through the real scenes: the sound switch reaches the music from its first note
// in the boot scene and the effects of the gameplay scene, through the one mixer of the program's
// run; and a cut sounds higher as the bonus climbs.

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioSystem.h"
#include "game/core/SoundManager.h"
#include "game/core/UISettings.h"
#include "game/scenes/GameSounds.h"
#include "game/scenes/ShopScreens.h"
#include "platform/settings/SettingsStore.h"
#include "tests/engine/audio/FakeBackend.h"
#include "tests/game/harness/GameRun.h"

namespace {

using testing_support::FakeBackend;
using testing_support::GameRun;

struct SoundedGame {
  std::vector<FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<FakeBackend>(16, &channels)};
  std::optional<GameRun> game;

  explicit SoundedGame(std::optional<int> storedSwitch) {
    // The mixer outlives scenes, as it does in the program; a test before this one may have left it off.
    spinward::GameMixer()->SetFloat("sound_volume", 0.0f);
    game.emplace(11, [&](engine::Runtime& runtime) {
      runtime.AddSystem(audio);
      if (storedSwitch) platform::SettingsStore::Instance().SetInt("sound_switch", *storedSwitch);
    });
  }
  ~SoundedGame() { game.reset(); }

  // The gain of the channel playing `clip`, or -1 when none does.
  float Gain(const std::string& clip) const {
    for (const FakeBackend::Channel& channel : channels) {
      if (channel.clip == clip) return channel.gain;
    }
    return -1.0f;
  }
};

TEST(GameSound, TheSoundSwitchReachesTheMusicAndTheEffects) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? "stored " + std::to_string(*c.stored) : std::string("nothing stored"));
    SoundedGame sound(c.stored);
    ASSERT_EQ(sound.game->runtime.ActiveScene().Name(), spinward::kGamePlaySceneName);
    sound.game->Frames(2);
    const float music = sound.Gain("music");
    ASSERT_GE(music, 0.0f) << "the music plays from the boot scene on";
    EXPECT_EQ(music > 0.0f, c.on);

    auto sounds = spinward::SoundManager::Instance();
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->mainMixer, spinward::GameMixer()) << "one mixer for music and effects";
    sounds->ClickSound();
    const float click = sound.Gain("click");
    ASSERT_GE(click, 0.0f);
    EXPECT_EQ(click > 0.0f, c.on);
  }
}

TEST(GameSound, TheMusicStartsSilentWhenTheSwitchIsOff) {
  // Not one frame of music at full level before a screen applies the setting.
  std::vector<FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<FakeBackend>(16, &channels)};
  spinward::GameMixer()->SetFloat("sound_volume", 0.0f);
  float firstGain = -1.0f;
  {
    engine::Runtime runtime;
    runtime.AddSystem(audio);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    platform::SettingsStore::Instance().SetInt("sound_switch", 0);
    spinward::RegisterScenes(runtime);
    runtime.LoadScene(spinward::kBootSceneIndex);
    runtime.Step(1.0f / 60.0f);
    for (const FakeBackend::Channel& channel : channels) {
      if (channel.clip == "music") firstGain = channel.gain;
    }
    runtime.Shutdown();
  }
  EXPECT_EQ(firstGain, 0.0f);
}

TEST(GameSound, TurningSoundOffInTheSettingsSilencesTheMusicPlaying) {
  SoundedGame sound(std::nullopt);
  sound.game->Frames(2);
  ASSERT_GT(sound.Gain("music"), 0.0f);
  platform::SettingsStore::Instance().SetInt("sound_switch", 0);
  engine::SceneObject* canvas = sound.game->runtime.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* settings = canvas->Get<spinward::UISettings>();
  ASSERT_NE(settings, nullptr);
  settings->UpdateState();  // what the sound switch's change binding calls
  sound.game->Frames(1);
  EXPECT_EQ(sound.Gain("music"), 0.0f);
  platform::SettingsStore::Instance().SetInt("sound_switch", 1);
  settings->UpdateState();
  sound.game->Frames(1);
  EXPECT_GT(sound.Gain("music"), 0.0f);
}

// Zero crossings over the clip's first 50 ms: twice the pitch, twice the crossings.
int Crossings(const engine::AudioClip& clip) {
  const std::vector<float>& samples = clip.Samples();
  const std::size_t end = std::min(samples.size(), static_cast<std::size_t>(clip.SampleRate() / 20));
  int crossings = 0;
  for (std::size_t i = 1; i < end; ++i) crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
  return crossings;
}

TEST(GameSound, ACutSoundsHigherAsTheBonusClimbs) {
  spinward::SoundManager sounds;
  sounds.collectByBonus = spinward::CollectClips();
  ASSERT_EQ(sounds.collectByBonus.size(), 5u);
  EXPECT_EQ(sounds.CollectClip(0), sounds.CollectClip(1)) << "a bonus of 0 scores, and sounds, as 1";
  EXPECT_EQ(sounds.CollectClip(9), sounds.CollectClip(5));
  for (int bonus = 2; bonus <= 5; ++bonus) {
    SCOPED_TRACE("bonus " + std::to_string(bonus));
    EXPECT_GT(Crossings(*sounds.CollectClip(bonus)), Crossings(*sounds.CollectClip(bonus - 1)));
  }
}

}  // namespace
