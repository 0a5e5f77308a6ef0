// Deferred synthesis: a clip made in slices is the clip made at once, a looping recipe wraps its
// tail round to its start, the audio system makes warmed clips a budget a frame and readies them
// for the device, and a silent system makes nothing. And the offline mixer, which the game's tests
// listen through.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineMixer.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/FakeBackend.h"

namespace {

using engine::AudioClip;
using engine::ClipRecipe;
using engine::Tone;
using engine::Waveform;

ClipRecipe Chord() {
  ClipRecipe recipe;
  float start = 0.0f;
  for (Waveform wave : {Waveform::Sine, Waveform::Noise, Waveform::Saw, Waveform::Triangle}) {
    Tone tone;
    tone.waveform = wave;
    tone.frequency = 300.0f + start * 500.0f;
    tone.endFrequency = 900.0f;
    tone.start = start;
    tone.duration = 0.3f;
    tone.volume = 0.6f;
    recipe.tones.push_back(tone);
    start += 0.1f;
  }
  return recipe;
}

TEST(Synthesis, ADeferredClipMadeInSlicesIsTheClipMadeAtOnce) {
  const auto whole = AudioClip::Synthesise("whole", Chord());
  for (std::size_t budget : {1u, 333u, 10000u}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    const auto sliced = AudioClip::Deferred("sliced", Chord());
    EXPECT_FALSE(sliced->Ready());
    EXPECT_EQ(sliced->FrameCount(), whole->FrameCount()) << "the length is known before any sample";
    EXPECT_FLOAT_EQ(sliced->Length(), whole->Length());
    int slices = 0;
    while (!sliced->SynthesiseSome(budget)) ++slices;
    EXPECT_GE(slices, static_cast<int>(4 * 0.3 * AudioClip::kSynthRate / budget) - 1);
    EXPECT_TRUE(sliced->Ready());
    EXPECT_EQ(sliced->Samples(), whole->Samples());
  }
  // First use makes it whole at once.
  const auto used = AudioClip::Deferred("used", Chord());
  EXPECT_EQ(used->Samples(), whole->Samples());
  EXPECT_TRUE(used->Ready());
}

TEST(Synthesis, ALoopingRecipeWrapsItsTailRoundSoTheLoopHasNoSeam) {
  // A long tone that starts half a second before the end of a one-second loop.
  ClipRecipe recipe;
  recipe.loopLength = 1.0f;
  Tone tone;
  tone.frequency = 220.0f;
  tone.start = 0.5f;
  tone.duration = 1.0f;
  tone.envelope = {0.0f, 0.0f, 1.0f, 0.2f};
  recipe.tones.push_back(tone);
  const auto clip = AudioClip::Synthesise("loop", recipe);
  ASSERT_EQ(clip->FrameCount(), static_cast<std::size_t>(AudioClip::kSynthRate));
  const std::vector<float>& s = clip->Samples();
  // The tone's second half sounds in the loop's first half.
  float early = 0.0f;
  for (std::size_t i = 0; i < s.size() / 4; ++i) early = std::max(early, std::abs(s[i]));
  EXPECT_GT(early, 0.9f);
  // Played round, the step from the last sample to the first is a step of the tone itself.
  float largestStep = 0.0f;
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f);

  // Without a loop length the same recipe ends with its tone, and nothing wraps.
  recipe.loopLength = 0.0f;
  const auto plain = AudioClip::Synthesise("plain", recipe);
  EXPECT_EQ(plain->FrameCount(), static_cast<std::size_t>(1.5 * AudioClip::kSynthRate));
  EXPECT_EQ(plain->Samples()[100], 0.0f);
}

TEST(Synthesis, TheSystemMakesWarmedClipsABudgetAFrameAndASilentOneMakesNone) {
  engine::Runtime runtime;
  {
    engine::AudioSystem silent{std::unique_ptr<engine::AudioBackend>()};
    const auto clip = AudioClip::Deferred("never", Chord());
    const std::uint64_t before = AudioClip::SynthesisedSamples();
    silent.Warm(clip);
    for (int i = 0; i < 100; ++i) silent.BeginFrame();
    EXPECT_EQ(silent.WarmingCount(), 0u);
    EXPECT_FALSE(clip->Ready());
    EXPECT_EQ(AudioClip::SynthesisedSamples(), before);
  }
  std::vector<testing_support::FakeBackend::Channel> channels;
  engine::AudioSystem audio{std::make_unique<testing_support::FakeBackend>(4, &channels)};
  const auto first = AudioClip::Deferred("first", Chord());
  const auto second = AudioClip::Deferred("second", Chord());
  audio.Warm(first);
  audio.Warm(second);
  audio.Warm(first);  // once queued is enough
  EXPECT_EQ(audio.WarmingCount(), 2u);
  int frames = 0;
  while (audio.WarmingCount() > 0 && frames < 1000) {
    const std::uint64_t before = AudioClip::SynthesisedSamples();
    audio.BeginFrame();
    EXPECT_LE(AudioClip::SynthesisedSamples() - before, engine::AudioSystem::kSynthesisBudget);
    ++frames;
  }
  EXPECT_TRUE(first->Ready());
  EXPECT_TRUE(second->Ready());
  EXPECT_GT(frames, 2) << "made over several frames, not in one";
}

TEST(OfflineMixer, MixesEveryChannelAtItsGainAndFreesAnEffectAtItsEnd) {
  std::vector<float> ones(100, 0.5f);
  const AudioClip effect("effect", ones, 44100, 1);
  const AudioClip loop("loop", std::vector<float>(10, 0.25f), 44100, 1);
  engine::OfflineMixer mixer(4);
  mixer.Play(0, effect, false, 1.0f);
  mixer.Play(1, loop, true, 0.5f);
  std::vector<float> out = mixer.Render(150);
  EXPECT_FLOAT_EQ(out[0], 0.5f + 0.125f);
  EXPECT_FLOAT_EQ(out[99], 0.5f + 0.125f);
  EXPECT_FLOAT_EQ(out[100], 0.125f) << "the effect has ended, the loop goes round";
  mixer.SetGain(1, 0.0f);
  out = mixer.Render(10);
  EXPECT_FLOAT_EQ(out[5], 0.0f);
  mixer.Play(2, effect, false, 4.0f);
  EXPECT_FLOAT_EQ(mixer.Render(1)[0], 1.0f) << "clipped to full scale";
  mixer.Halt(2);
  EXPECT_FLOAT_EQ(mixer.Render(1)[0], 0.0f);
}

}  // namespace
