// Without a sound card everything is quiet and harmless; the dummy driver runs the real mixer.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

std::shared_ptr<AudioClip> Beep(float seconds) {
  engine::Tone tone;
  tone.duration = seconds;
  tone.waveform = engine::Waveform::Triangle;
  return AudioClip::Synthesise("beep", {{tone}});
}

// Plays effects past the channel count and a loop, over a few frames, then tears down.
void PlayEverything(engine::Runtime& runtime) {
  AudioSource* source = nullptr;
  runtime.StartScene([&](engine::Scene& s) { source = &s.Create("Source").Add<AudioSource>(); });
  auto beep = Beep(0.2f);
  source->clip = Beep(1.0f);
  source->loop = true;
  source->Play();
  for (int frame = 0; frame < 10; ++frame) {
    for (int i = 0; i < 10; ++i) source->PlayOneShot(beep);
    runtime.Step(1.0f / 60);
  }
  source->Stop();
  source->Play();
  runtime.Step(1.0f / 60);
}

TEST(NoAudioDevice, SilentSystemLogsAtDebugAndDoesNothing) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::AudioSettings settings;
  settings.openDevice = false;
  AudioSystem audio(settings);
  runtime.AddSystem(audio);
  EXPECT_TRUE(audio.IsSilent());
  EXPECT_EQ(audio.ChannelCount(), 0);
  PlayEverything(runtime);
  EXPECT_TRUE(log.Contains("not played", engine::LogLevel::Debug));
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

TEST(NoAudioDevice, NoSystemAtAllIsHarmless) {
  engine::LogCapture log;
  engine::Runtime runtime;
  PlayEverything(runtime);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

TEST(NoAudioDevice, SystemGoneBeforeTheRuntimeIsHarmless) {
  engine::LogCapture log;
  engine::Runtime runtime;
  {
    AudioSystem audio(std::unique_ptr<engine::AudioBackend>{});
    runtime.AddSystem(audio);
  }
  PlayEverything(runtime);  // would reach a freed system if it had stayed registered
}

TEST(DummyDriver, RealMixerPlaysAndStealsWithoutASoundCard) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::AudioSettings settings;
  settings.driver = "dummy";
  settings.channels = 32;
  AudioSystem audio(settings);
  runtime.AddSystem(audio);
  if (audio.IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver did not open here";
  EXPECT_EQ(audio.ChannelCount(), 32);
  audio.Prepare(*Beep(3.0f));
  PlayEverything(runtime);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

}  // namespace
