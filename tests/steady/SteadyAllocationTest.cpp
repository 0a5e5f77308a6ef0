// Steady play allocates nothing: once the first attempt has made what the game needs (props,
// rings, obstacles, keys, effects, the shapes and texts it draws), later attempts use it again.
// This program counts every heap allocation (the benchmarks' counting operator new), so it is a
// program of its own, and left out of sanitizer builds, which keep their own allocator.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Startup.h"
#include "app/bot/Autoplay.h"
#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "platform/ads/AdNetwork.h"
#include "tests/app/AppRun.h"

namespace {

struct Counted {
  unsigned long long allocations = 0;
  long long frames = 0;
  void Add(unsigned long long count) {
    allocations += count;
    ++frames;
  }
};

struct SteadyRun {
  Counted play;    // frames that began and ended in a run of the track
  Counted steady;  // every frame after the first attempt
  int attempts = 0;
  std::size_t spares = 0;  // template copies kept at the end
};

// The bot plays `attempts` attempts headless, with the executable's adverts.
SteadyRun Play(std::uint64_t seed, int attempts) {
  engine::Random::Seed(seed);
  spinward::Options options;
  std::unique_ptr<spinward::AdvertFrameClock> adverts =
      spinward::StartAdverts(options, seed, spinward::AdvertTime::FixedFrames);
  struct Unset {
    ~Unset() { platform::AdNetwork::SetInstance(nullptr); }
  } unset;
  app_test::AppRun run(seed);
  if (adverts) run.runtime.AddSystem(*adverts, spinward::AdvertFrameClock::kSystemOrder);
  spinward::bot::AutoplaySettings settings;
  settings.attempts = attempts;
  settings.seed = seed;
  spinward::bot::Autoplay bot(run.runtime, settings, [](const std::string&) {});
  run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  SteadyRun result;
  using State = spinward::GameManager::GameState;
  auto playing = [&run] {
    spinward::GameManager* manager = run.Manager();
    return manager && manager->CurrentGameState() == State::Game;
  };
  for (long long frame = 0; !run.runtime.QuitRequested() && frame < 60000; ++frame) {
    const bool warm = bot.AttemptsDone() >= 1;
    const bool before = playing();
    const unsigned long long mark = allocations;
    run.runtime.Step(1.0f / 60.0f);
    const unsigned long long made = allocations - mark;
    if (!warm) continue;
    result.steady.Add(made);
    if (before && playing()) result.play.Add(made);
  }
  result.attempts = bot.AttemptsDone();
  result.spares = run.runtime.SpareCount();
  run.runtime.RemoveSystem(bot);
  if (adverts) run.runtime.RemoveSystem(*adverts);
  return result;
}

TEST(SteadyPlay, FramesOfPlayAfterTheFirstAttemptAllocateNothing) {
  const SteadyRun run = Play(1, 4);
  ASSERT_EQ(run.attempts, 4);
  ASSERT_GT(run.play.frames, 600) << "several hundred frames of play through three attempt changes";
  EXPECT_EQ(run.play.allocations, 0u) << "over " << run.play.frames << " frames of play";
  EXPECT_GT(run.spares, 0u) << "the copies the attempts destroyed wait to be used again";
  std::printf("steady frames: %lld, %llu allocations (%.2f a frame); in play: %lld frames, %llu allocations\n",
              run.steady.frames, run.steady.allocations,
              static_cast<double>(run.steady.allocations) / static_cast<double>(run.steady.frames),
              run.play.frames, run.play.allocations);
}

}  // namespace
