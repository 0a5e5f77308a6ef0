// Decibels to gain, synthesised clips and WAV loading.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Gain.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;
using engine::ClipRecipe;
using engine::Tone;
using engine::Waveform;

TEST(Gain, DecibelsToGain) {
  struct Case {
    float decibels;
    float gain;
  } cases[] = {
      {0.0f, 1.0f},   {-6.0f, 0.501f}, {-20.0f, 0.1f},   {-40.0f, 0.01f}, {-79.9f, 1.01e-4f},
      {-80.0f, 0.0f}, {-81.0f, 0.0f},  {-1000.0f, 0.0f}, {NAN, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::DecibelsToGain(c.decibels), c.gain, 1e-3f * c.gain + 1e-7f) << c.decibels << " dB";
  }
  EXPECT_EQ(engine::DecibelsToGain(-80.0f), 0.0f);  // exactly silent, not merely quiet
}

// A tone with no attack or release, so the waveform is untouched from its first sample to its last.
Tone Plain(Waveform waveform, float frequency, float duration, float volume) {
  Tone tone;
  tone.waveform = waveform;
  tone.frequency = frequency;
  tone.duration = duration;
  tone.volume = volume;
  tone.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  return tone;
}

int SignChanges(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++changes;
  }
  return changes;
}

TEST(SynthesisedClip, LastsUntilItsLastToneEnds) {
  Tone early = Plain(Waveform::Sine, 440, 0.1f, 0.5f);
  Tone late = Plain(Waveform::Square, 220, 0.2f, 0.5f);
  late.start = 0.15f;
  auto clip = AudioClip::Synthesise("two", {{early, late}});
  EXPECT_EQ(clip->FrameCount(), 15435u);  // 0.35 s at 44100 Hz
  EXPECT_NEAR(clip->Length(), 0.35f, 1e-4f);
  // The gap between the tones is silent; the late tone starts on time.
  EXPECT_EQ(clip->Samples()[static_cast<std::size_t>(0.12f * 44100)], 0.0f);
  EXPECT_NE(clip->Samples()[static_cast<std::size_t>(0.16f * 44100)], 0.0f);
}

TEST(SynthesisedClip, SineHasItsFrequencysZeroCrossingsAndPeak) {
  // 441 Hz for 0.1 s is 44.1 periods: two sign changes a period.
  auto clip = AudioClip::Synthesise("sine", {{Plain(Waveform::Sine, 441, 0.1f, 0.8f)}});
  const auto& s = clip->Samples();
  EXPECT_NEAR(SignChanges(s, 0, s.size()), 88, 1);
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.8f, 1e-3f);
}

TEST(SynthesisedClip, SweepRaisesThePitchAlongTheTone) {
  Tone sweep = Plain(Waveform::Sine, 200, 1.0f, 1.0f);
  sweep.endFrequency = 1000;
  auto clip = AudioClip::Synthesise("sweep", {{sweep}});
  const std::size_t tenth = 4410;
  // First tenth around 240 Hz, last tenth around 960 Hz: about four times the crossings.
  int first = SignChanges(clip->Samples(), 0, tenth);
  int last = SignChanges(clip->Samples(), 9 * tenth, 10 * tenth);
  EXPECT_NEAR(first, 48, 2);
  EXPECT_NEAR(last, 192, 2);
}

TEST(SynthesisedClip, EnvelopeShapesTheLevel) {
  Tone tone = Plain(Waveform::Square, 100, 1.0f, 1.0f);
  tone.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
  auto clip = AudioClip::Synthesise("shaped", {{tone}});
  auto level = [&](float t) { return std::abs(clip->Samples()[static_cast<std::size_t>(t * 44100)]); };
  EXPECT_NEAR(level(0.05f), 0.5f, 0.01f);   // half way up the attack
  EXPECT_NEAR(level(0.15f), 0.75f, 0.01f);  // half way down the decay
  EXPECT_NEAR(level(0.5f), 0.5f, 0.01f);    // sustain
  EXPECT_NEAR(level(0.9f), 0.25f, 0.01f);   // half way through the release
}

TEST(SynthesisedClip, LayeredTonesAreClippedToFullScale) {
  auto clip = AudioClip::Synthesise(
      "loud", {{Plain(Waveform::Square, 100, 0.1f, 0.9f), Plain(Waveform::Square, 100, 0.1f, 0.9f)}});
  for (float v : clip->Samples()) ASSERT_LE(std::abs(v), 1.0f);
  EXPECT_EQ(clip->Samples()[10], 1.0f);
}

// A 16-bit mono WAV of `frames` samples at `rate`.
void WriteWav(const std::filesystem::path& path, int rate, int frames) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + static_cast<std::uint32_t>(frames) * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(static_cast<std::uint32_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(i % 2 ? 16000 : -16000));
}

TEST(WavClip, LoadsWithoutADeviceAndKnowsItsLength) {
  auto path = std::filesystem::temp_directory_path() / "spinward_audio_test.wav";
  WriteWav(path, 8000, 2000);
  auto clip = AudioClip::LoadWav(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "spinward_audio_test.wav");
  EXPECT_FLOAT_EQ(clip->Length(), 0.25f);
  EXPECT_NEAR(clip->Samples()[0], -16000.0f / 32768.0f, 1e-4f);
}

TEST(WavClip, MissingOrBrokenFileLogsThePathAndGivesNoClip) {
  engine::LogCapture log;
  auto path = std::filesystem::temp_directory_path() / "spinward_broken.wav";
  std::ofstream(path) << "not a wave file";
  EXPECT_FALSE(AudioClip::LoadWav(path.string()));
  EXPECT_TRUE(log.Contains(path.string(), engine::LogLevel::Error));
  std::filesystem::remove(path);
  EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/clip.wav"));
  EXPECT_TRUE(log.Contains("/nonexistent/clip.wav", engine::LogLevel::Error));
}

}  // namespace
