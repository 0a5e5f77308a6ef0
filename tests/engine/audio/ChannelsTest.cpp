// Which channel a sound gets, and the mixer level reaching effects and music.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ChannelAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/FakeBackend.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::ChannelAllocator;
using testing_support::FakeBackend;

TEST(ChannelAllocator, EffectsTakeFreeChannelsThenTheOldestYields) {
  ChannelAllocator channels(3);
  EXPECT_EQ(channels.ClaimEffect(0.0, 1.0), 0);
  EXPECT_EQ(channels.ClaimEffect(0.1, 1.0), 1);
  EXPECT_EQ(channels.ClaimEffect(0.2, 1.0), 2);
  EXPECT_EQ(channels.ClaimEffect(0.3, 1.0), 0);  // full: the first effect yields
  EXPECT_EQ(channels.ClaimEffect(0.4, 1.0), 1);  // then the one after it, not the newest
  EXPECT_EQ(channels.BusyCount(0.4), 3);
  // Channel 2's effect ends at 1.2; from then it is free again and is taken before any stealing.
  EXPECT_EQ(channels.ClaimEffect(1.2, 1.0), 2);
}

TEST(ChannelAllocator, LoopsNeverYield) {
  ChannelAllocator channels(2);
  int music = channels.ClaimLoop(0.0);
  EXPECT_EQ(channels.ClaimEffect(0.0, 5.0), 1);
  EXPECT_EQ(channels.ClaimEffect(0.1, 5.0), 1);  // only the effect's channel can be taken
  EXPECT_EQ(channels.ClaimEffect(100.0, 5.0), 1);
  EXPECT_TRUE(channels.IsBusy(music, 100.0));
  EXPECT_EQ(channels.ClaimLoop(0.2), 1);
  EXPECT_EQ(channels.ClaimEffect(0.3, 1.0), -1);  // every channel holds a loop
  channels.Release(music);
  EXPECT_EQ(channels.ClaimEffect(0.4, 1.0), music);
}

std::shared_ptr<AudioClip> Beep(const char* name, float seconds) {
  engine::Tone tone;
  tone.duration = seconds;
  return AudioClip::Synthesise(name, {{tone}});
}

// A runtime with an audio system over a recording device, and a mixer routed the way the game's
// is: effects and music in their own groups under the master level that "sound_volume" sets.
struct Fixture {
  std::vector<FakeBackend::Channel> device;
  engine::Runtime runtime;
  AudioSystem audio{std::make_unique<FakeBackend>(4, &device)};
  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>("Main");
  AudioSource* effects = nullptr;
  AudioSource* music = nullptr;

  Fixture() {
    mixer->AddGroup("Effects");
    mixer->AddGroup("Music");
    mixer->ExposeLevel("sound_volume", AudioMixer::kMaster);
    mixer->ExposeLevel("music_volume", "Music");
    runtime.AddSystem(audio);
    runtime.StartScene([&](engine::Scene& s) {
      effects = &s.Create("Sound Manager").Add<AudioSource>();
      effects->mixer = mixer;
      effects->mixerGroup = "Effects";
      music = &s.Create("Music").Add<AudioSource>();
      music->mixer = mixer;
      music->mixerGroup = "Music";
      music->clip = Beep("theme", 2.0f);
      music->loop = true;
      music->volume = 0.8f;
    });
  }
  int Busy() const {
    int busy = 0;
    for (const auto& channel : device) busy += channel.clip.empty() ? 0 : 1;
    return busy;
  }
};

TEST(AudioSource, OneShotsOverlapAndTheOldestYieldsToANewOne) {
  Fixture f;
  auto collect = Beep("collect", 1.0f);
  f.music->Play();
  for (int i = 0; i < 3; ++i) f.effects->PlayOneShot(collect);
  EXPECT_EQ(f.Busy(), 4);
  f.runtime.Step(0.1f);
  f.effects->PlayOneShot(Beep("win", 1.0f));
  // The first collect (channel 1, after the music on 0) gave way; the music plays on.
  EXPECT_EQ(f.device[0].clip, "theme");
  EXPECT_EQ(f.device[1].clip, "win");
  EXPECT_TRUE(f.music->IsPlaying());
}

TEST(AudioSource, MixerLevelReachesEffectsAndMusic) {
  Fixture f;
  f.music->Play();
  f.effects->PlayOneShot(Beep("lost", 5.0f), 0.5f);
  EXPECT_FLOAT_EQ(f.device[0].gain, 0.8f);
  EXPECT_FLOAT_EQ(f.device[1].gain, 0.5f);

  struct Step {
    const char* parameter;
    float decibels;
    float musicGain;
    float effectGain;
  } steps[] = {
      {"sound_volume", -80.0f, 0.0f, 0.0f},                   // sound off silences both
      {"sound_volume", 0.0f, 0.8f, 0.5f},                     // and on brings both back
      {"music_volume", -6.0f, 0.8f * 0.501f, 0.5f},           // a group level touches its group only
      {"sound_volume", -6.0f, 0.8f * 0.251f, 0.5f * 0.501f},  // levels multiply down the tree
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(f.mixer->SetFloat(step.parameter, step.decibels));
    f.runtime.Step(1.0f / 60);
    EXPECT_NEAR(f.device[0].gain, step.musicGain, 1e-3f) << step.parameter << " " << step.decibels;
    EXPECT_NEAR(f.device[1].gain, step.effectGain, 1e-3f) << step.parameter << " " << step.decibels;
  }
  // A loop also follows its source's own volume.
  f.music->volume = 0.1f;
  f.runtime.Step(1.0f / 60);
  EXPECT_NEAR(f.device[0].gain, 0.1f * 0.501f * 0.501f, 1e-3f);
}

TEST(AudioSource, PlayRestartsStopAndDisableEndIt) {
  Fixture f;
  f.music->Play();
  f.music->Play();
  EXPECT_EQ(f.Busy(), 1);  // the second Play replaced the first
  f.music->Owner().SetActive(false);
  EXPECT_EQ(f.Busy(), 0);
  EXPECT_FALSE(f.music->IsPlaying());
  f.music->playOnEnable = true;
  f.music->Owner().SetActive(true);
  EXPECT_TRUE(f.music->IsPlaying());
  f.music->Stop();
  EXPECT_EQ(f.Busy(), 0);
}

TEST(AudioSource, CopyStartsQuietAndPlaysOnItsOwnChannel) {
  Fixture f;
  f.music->Play();
  AudioSource& copy = engine::Instantiate(*f.music);
  EXPECT_FALSE(copy.IsPlaying());
  copy.Stop();  // must not stop the original's music
  EXPECT_TRUE(f.music->IsPlaying());
}

TEST(AudioMixer, UnknownParameterLogsAndChangesNothing) {
  engine::LogCapture log;
  AudioMixer mixer("Main");
  mixer.ExposeLevel("sound_volume", AudioMixer::kMaster);
  EXPECT_FALSE(mixer.SetFloat("sound_volum", -80.0f));
  EXPECT_TRUE(log.Contains("sound_volum", engine::LogLevel::Warning));
  float level = 1.0f;
  EXPECT_TRUE(mixer.GetFloat("sound_volume", level));
  EXPECT_EQ(level, 0.0f);
  EXPECT_FALSE(mixer.GetFloat("nothing", level));
  EXPECT_EQ(mixer.GroupGain("no such group"), 1.0f);  // plays as Master
}

}  // namespace
