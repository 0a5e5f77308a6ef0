// Without a sound card everything is quiet and harmless; the dummy driver runs the real mixer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

// The name 'beep' is part of the log line that two tests below search for, so it can't change here
// alone.
std::shared_ptr<AudioClip> Beep(float seconds) {
  engine::Tone tone;
  tone.duration = seconds;
  tone.waveform = engine::Waveform::Triangle;
  return AudioClip::Synthesise("beep", {{tone}});
}

// Plays effects past the channel count and a loop, over a few frames, then tears down.
void PlayEverything(engine::Runtime& runtime) {
  AudioSource* source = nullptr;
  // The pointer set inside the callback is used right after, so this relies on StartScene running
  // the callback before it returns.
  runtime.StartScene([&](engine::Scene& s) { source = &s.Create("Source").Add<AudioSource>(); });
  auto beep = Beep(0.2f);
  source->clip = Beep(1.0f);
  source->loop = true;
  source->Play();
  // Ten steps cover about 0.17 s, less than the 0.2 s beep, so the 100 one-shots pile up instead
  // of making room for each other. With 32 channels and the loop on one, the 31 left are used up
  // in the fourth frame, and later beeps have to steal.
  for (int frame = 0; frame < 10; ++frame) {
    for (int i = 0; i < 10; ++i) source->PlayOneShot(beep);
    runtime.Step(1.0f / 60);
  }
  source->Stop();
  // The loop is started again and left playing, so each caller's teardown meets a source that is
  // still in use.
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

// The lines of at least `level`.
std::vector<std::string> LinesFrom(const engine::LogCapture& log, engine::LogLevel level) {
  std::vector<std::string> lines;
  for (const engine::LogCapture::Line& line : log.Lines()) {
    // Relies on LogLevel values rising with severity, Debug below Info.
    if (line.level >= level) lines.push_back(line.text);
  }
  return lines;
}

TEST(NoAudioDevice, ADeviceThatCannotBeOpenedIsSaidOnceAndTheGamePlaysSilent) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::AudioSettings settings;
  settings.driver = "no-such-driver";
  AudioSystem audio(settings);
  runtime.AddSystem(audio);
  EXPECT_TRUE(audio.IsSilent());
  PlayEverything(runtime);
  const std::vector<std::string> said = LinesFrom(log, engine::LogLevel::Info);
  // Over a hundred play requests may add nothing at Info or above. The check is an ASSERT because
  // said[0] is read next.
  ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
  // Only the start and the end of the message are compared; the reason in the brackets is left
  // open.
  EXPECT_EQ(said[0].rfind("audio: no audio driver (", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("); the game plays without sound"), std::string::npos) << said[0];
}

TEST(NoAudioDevice, NoSystemAtAllIsHarmless) {
  engine::LogCapture log;
  engine::Runtime runtime;
  PlayEverything(runtime);
  EXPECT_TRUE(log.Contains("audio: no audio system, 'beep' not played", engine::LogLevel::Debug));
  EXPECT_EQ(LinesFrom(log, engine::LogLevel::Info), std::vector<std::string>{});
}

TEST(NoAudioDevice, SystemGoneBeforeTheRuntimeIsHarmless) {
  engine::LogCapture log;
  engine::Runtime runtime;
  {
    // The inner block destroys the system while the runtime lives on, the reverse of the other
    // tests' order.
    AudioSystem audio(std::unique_ptr<engine::AudioBackend>{});
    runtime.AddSystem(audio);
  }
  // A system that stayed registered would be reached freed (it would say "audio: silent", or
  // worse); the sources find none and say so.
  PlayEverything(runtime);
  EXPECT_EQ(runtime.GetSystem<AudioSystem>(), nullptr);
  EXPECT_TRUE(log.Contains("audio: no audio system, 'beep' not played", engine::LogLevel::Debug));
  EXPECT_EQ(log.Count("audio: silent"), 0);
}

TEST(DummyDriver, RealMixerPlaysAndStealsWithoutASoundCard) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::AudioSettings settings;
  settings.driver = "dummy";
  settings.channels = 32;
  AudioSystem audio(settings);
  runtime.AddSystem(audio);
  // Must come before the channel count check, since a silent system has no 32 channels to report.
  if (audio.IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver did not open here";
  EXPECT_EQ(audio.ChannelCount(), 32);
  audio.Prepare(*Beep(3.0f));
  PlayEverything(runtime);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

}  // namespace
