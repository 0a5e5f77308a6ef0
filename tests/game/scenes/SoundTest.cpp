// The game's sound through the real scenes: the sound switch reaches the music from its first note
// in the boot scene and the effects of the gameplay scene, through the one mixer of the program's
// run; each screen group has its own tune, which ducks under the effects; a cut sounds higher as
// the bonus climbs; nothing is synthesised without a sound device, nor on the boot scene's first
// frame beyond one slice. The mixer's output is rendered offline and listened to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineMixer.h"
#include "game/core/Music.h"
#include "game/core/MusicDirector.h"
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
using Mood = spinward::MusicDirector::Mood;

// The mixer outlives scenes, as it does in the program; a test before this one may have left it off.
void FreshMixer() {
  spinward::GameMixer()->SetFloat("sound_volume", 0.0f);
  spinward::GameMixer()->SetFloat("music_duck", 0.0f);
}

struct SoundedGame {
  std::vector<FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<FakeBackend>(16, &channels)};
  std::optional<GameRun> game;

  explicit SoundedGame(std::optional<int> storedSwitch) {
    FreshMixer();
    game.emplace(11, [&](engine::Runtime& runtime) {
      runtime.AddSystem(audio);
      if (storedSwitch) platform::SettingsStore::Instance().SetInt("sound_switch", *storedSwitch);
    });
  }
  ~SoundedGame() { game.reset(); }

  // The channel playing a tune, or null.
  const FakeBackend::Channel* Music() const {
    for (const FakeBackend::Channel& channel : channels) {
      if (channel.clip.starts_with("music_")) return &channel;
    }
    return nullptr;
  }
  // The gain of the channel playing `clip`, or -1 when none does.
  float Gain(const std::string& clip) const {
    for (const FakeBackend::Channel& channel : channels) {
      if (channel.clip == clip) return channel.gain;
    }
    return -1.0f;
  }
  // Runs until a tune plays and has faded in (or never can, with the sound off).
  void UntilTheMusicPlays() {
    for (int i = 0; i < 600 && !Music(); ++i) game->Frames(1);
    ASSERT_NE(Music(), nullptr) << "the music plays once it is made";
    game->Frames(40);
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
    sound.UntilTheMusicPlays();
    EXPECT_EQ(sound.Music()->gain > 0.0f, c.on);

    auto sounds = spinward::SoundManager::Instance();
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->mainMixer, spinward::GameMixer()) << "one mixer for music and effects";
    for (auto effect : {&spinward::SoundManager::ClickSound, &spinward::SoundManager::KeySound,
                        &spinward::SoundManager::PurchaseSound, &spinward::SoundManager::DeniedSound}) {
      (sounds.Get()->*effect)();
    }
    for (const char* clip : {"click", "key", "purchase", "denied"}) {
      SCOPED_TRACE(clip);
      const float gain = sound.Gain(clip);
      ASSERT_GE(gain, 0.0f);
      EXPECT_EQ(gain > 0.0f, c.on);
    }
  }
}

TEST(GameSound, TheMusicStartsSilentWhenTheSwitchIsOff) {
  // Not one frame of music at full level before a screen applies the setting.
  std::vector<FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<FakeBackend>(16, &channels)};
  FreshMixer();
  float firstGain = -1.0f;
  {
    engine::Runtime runtime;
    runtime.AddSystem(audio);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    platform::SettingsStore::Instance().SetInt("sound_switch", 0);
    spinward::RegisterScenes(runtime);
    runtime.LoadScene(spinward::kBootSceneIndex);
    for (int frame = 0; frame < 600 && firstGain < 0.0f; ++frame) {
      runtime.Step(1.0f / 60.0f);
      for (const FakeBackend::Channel& channel : channels) {
        if (channel.clip.starts_with("music_")) firstGain = channel.gain;
      }
    }
    runtime.Shutdown();
  }
  EXPECT_EQ(firstGain, 0.0f);
}

TEST(GameSound, TurningSoundOffInTheSettingsSilencesTheMusicPlaying) {
  SoundedGame sound(std::nullopt);
  sound.UntilTheMusicPlays();
  ASSERT_GT(sound.Music()->gain, 0.0f);
  platform::SettingsStore::Instance().SetInt("sound_switch", 0);
  engine::SceneObject* canvas = sound.game->runtime.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* settings = canvas->Get<spinward::UISettings>();
  ASSERT_NE(settings, nullptr);
  settings->UpdateState();  // what the sound switch's change binding calls
  sound.game->Frames(1);
  EXPECT_EQ(sound.Music()->gain, 0.0f);
  platform::SettingsStore::Instance().SetInt("sound_switch", 1);
  settings->UpdateState();
  sound.game->Frames(1);
  EXPECT_GT(sound.Music()->gain, 0.0f);
}

TEST(GameSound, EachScreenGroupHasItsOwnTune) {
  SoundedGame sound(std::nullopt);
  sound.UntilTheMusicPlays();
  EXPECT_EQ(sound.Music()->clip, "music_menu");
  EXPECT_TRUE(sound.Music()->loop);
  spinward::GameManager* manager = sound.game->Manager();
  manager->StartGame();
  ASSERT_TRUE([&] {
    for (int i = 0; i < 120; ++i, sound.game->Frames(1)) {
      if (sound.Music() && sound.Music()->clip == "music_run") return true;
    }
    return false;
  }()) << "the old tune fades out and the run's comes in";
  manager->GameOver(false);
  sound.game->Frames(1);
  for (int i = 0; i < 120 && !(sound.Music() && sound.Music()->clip == "music_results"); ++i)
    sound.game->Frames(1);
  ASSERT_NE(sound.Music(), nullptr);
  EXPECT_EQ(sound.Music()->clip, "music_results");
  // Three different loops, each joined end to start without a click.
  const spinward::MusicTunes& tunes = spinward::Tunes();
  for (const auto* tune : {&tunes.menu, &tunes.run, &tunes.results}) {
    const std::vector<float>& s = (*tune)->Samples();
    SCOPED_TRACE((*tune)->Name());
    ASSERT_GT(s.size(), 44100u * 4);
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  }
  EXPECT_NE(tunes.menu->FrameCount(), tunes.run->FrameCount());
}

// Meaningful in a program of its own (as ctest runs each test): the clips are made once a program.
TEST(GameSound, NothingIsSynthesisedWithoutADeviceNorOnTheBootScenesFirstFrame) {
  {
    const std::uint64_t before = engine::AudioClip::SynthesisedSamples();
    engine::AudioSystem silent{std::unique_ptr<engine::AudioBackend>()};
    GameRun game(11, [&](engine::Runtime& runtime) { runtime.AddSystem(silent); });
    game.Frames(120);
    game.Manager()->StartGame();
    game.Frames(120);
    spinward::SoundManager::Instance()->CollectSound();
    EXPECT_EQ(engine::AudioClip::SynthesisedSamples(), before)
        << "a game without a sound device makes no sound";
  }
  std::vector<FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<FakeBackend>(16, &channels)};
  engine::Runtime runtime;
  runtime.AddSystem(audio);
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
  spinward::RegisterScenes(runtime);
  const std::uint64_t before = engine::AudioClip::SynthesisedSamples();
  runtime.LoadScene(spinward::kBootSceneIndex);
  runtime.Step(1.0f / 60.0f);
  EXPECT_LE(engine::AudioClip::SynthesisedSamples() - before, engine::AudioSystem::kSynthesisBudget)
      << "the first frame waits for one slice at most";
  runtime.Shutdown();
}

// Zero crossings of `samples`: twice the pitch, twice the crossings.
int Crossings(const std::vector<float>& samples) {
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
  return crossings;
}

float Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

TEST(GameSound, ACutSoundsHigherAsTheBonusClimbs) {
  spinward::SoundManager sounds;
  sounds.collectByBonus = spinward::CollectClips();
  ASSERT_EQ(sounds.collectByBonus.size(), 5u);
  EXPECT_EQ(sounds.CollectClip(0), sounds.CollectClip(1)) << "a bonus of 0 scores, and sounds, as 1";
  EXPECT_EQ(sounds.CollectClip(9), sounds.CollectClip(5));
}

// The game heard through a sound card in memory: one frame of the game, then that frame's samples.
struct ListenedGame {
  static constexpr int kRate = 44100;
  engine::OfflineMixer* mixer = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
  std::optional<GameRun> game;

  ListenedGame() {
    FreshMixer();
    auto device = std::make_unique<engine::OfflineMixer>(48, kRate);
    mixer = device.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(device));
    game.emplace(11, [&](engine::Runtime& runtime) { runtime.AddSystem(*audio); });
  }
  ~ListenedGame() { game.reset(); }

  std::vector<float> Listen(int frames) {
    std::vector<float> heard;
    for (int i = 0; i < frames; ++i) {
      game->Frames(1);
      std::vector<float> frame = mixer->Render(kRate / 60);
      heard.insert(heard.end(), frame.begin(), frame.end());
    }
    return heard;
  }
};

TEST(GameSound, TheMixHasMusicDuckedUnderEffectsCutsRisingWithTheBonusAndSilenceWithTheSwitchOff) {
  ListenedGame listened;
  // The menu's music, made over the first frames, then playing.
  std::vector<float> heard;
  for (int second = 0; second < 10 && Rms(heard) < 0.01f; ++second) heard = listened.Listen(60);
  EXPECT_GT(Rms(heard), 0.01f) << "the menu has music";

  // An effect ducks the music: the mixer's music group goes down and comes back after it.
  auto sounds = spinward::SoundManager::Instance();
  ASSERT_TRUE(sounds);
  sounds->ClickSound();
  listened.Listen(1);
  float duck = 0.0f;
  ASSERT_TRUE(spinward::GameMixer()->GetFloat("music_duck", duck));
  EXPECT_LT(duck, -6.0f);
  listened.Listen(60);
  ASSERT_TRUE(spinward::GameMixer()->GetFloat("music_duck", duck));
  EXPECT_EQ(duck, 0.0f);

  // The cuts alone (the music object stopped): each bonus a higher pitch in the mix.
  spinward::Music::Instance()->SetActive(false);
  listened.Listen(2);
  EXPECT_LT(Rms(listened.Listen(10)), 1e-6f) << "quiet once the music stops";
  spinward::GameManager* manager = listened.game->Manager();
  int last = 0;
  for (int bonus = 1; bonus <= 5; ++bonus) {
    SCOPED_TRACE("bonus " + std::to_string(bonus));
    manager->SetBonus(bonus);
    sounds->CollectSound();
    const std::vector<float> cut = listened.Listen(6);  // 0.1 s: the cut and its ring-out
    EXPECT_GT(Rms(cut), 0.01f);
    const int crossings = Crossings(cut);
    EXPECT_GT(crossings, last);
    last = crossings;
  }

  // The sound switch off: music and effects alike are silent.
  spinward::Music::Instance()->SetActive(true);
  listened.Listen(120);
  ASSERT_GT(Rms(listened.Listen(30)), 0.0f);
  platform::SettingsStore::Instance().SetInt("sound_switch", 0);
  listened.game->runtime.Find("Canvas")->Get<spinward::UISettings>()->UpdateState();
  sounds->LostSound();
  const std::vector<float> off = listened.Listen(30);
  EXPECT_EQ(*std::max_element(off.begin(), off.end()), 0.0f);
  EXPECT_EQ(*std::min_element(off.begin(), off.end()), 0.0f);
}

}  // namespace
