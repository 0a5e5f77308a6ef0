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
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);  // the adverts' settings are read first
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

// What is left: the text of labels made anew (each new label draws its text into new buffers), the
// copies of skins the screens take at each showing, a scene reset's own copies of the built
// components, and fresh copies while a template has fewer spares than an attempt needs. The bounds
// hold today's figures (0.68 and 0.95 a frame) with room; without its spares the game is far over.
TEST(SteadyPlay, AttemptsAfterTheFirstAllocateLittleAndFramesOfPlayAlmostNothing) {
  const SteadyRun run = Play(1, 4);
  ASSERT_EQ(run.attempts, 4);
  ASSERT_GT(run.play.frames, 600) << "several hundred frames of play through three attempt changes";
  const double play = static_cast<double>(run.play.allocations) / static_cast<double>(run.play.frames);
  const double steady = static_cast<double>(run.steady.allocations) / static_cast<double>(run.steady.frames);
  std::printf("steady: %lld frames, %.2f allocations a frame; in play: %lld frames, %.2f a frame\n",
              run.steady.frames, steady, run.play.frames, play);
  EXPECT_LT(play, 1.0) << "over " << run.play.frames << " frames of play";
  EXPECT_LT(steady, 1.5) << "over " << run.steady.frames << " frames after the first attempt";
  EXPECT_GT(run.spares, 0u) << "the copies the attempts destroyed wait to be used again";
}

// The engine's part, on its own: a template copied, destroyed and copied again, as props, rings
// and obstacles are all through a run, allocates nothing once the first copy has been made.
class Petal : public engine::Component {
  ENGINE_COMPONENT(Petal)
 public:
  engine::Ref<engine::SceneObject> root;
  int cuts = 0;

 protected:
  void OnEnable() override { ++cuts; }
};

TEST(SteadyPlay, ATemplateCopiedAndDestroyedOverAndOverAllocatesNothing) {
  engine::Runtime runtime;
  engine::SceneObject* world = nullptr;
  runtime.StartScene([&](engine::Scene& s) { world = &s.Create("World"); });
  engine::Template prop("Prop");
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& piece = prop.Root().AddChild("Piece");
    piece.Add<Petal>().root = &prop.Root();
  }
  auto cycle = [&] {
    engine::SceneObject& copy = engine::Instantiate(prop, world, engine::vec3(0, 1, 0), engine::quat(1, 0, 0, 0));
    engine::Destroy(copy);
    runtime.Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 3; ++i) cycle();  // the first copy, and the lists the frame keeps
  const unsigned long long before = allocations;
  for (int i = 0; i < 100; ++i) cycle();
  EXPECT_EQ(allocations - before, 0u) << "over 100 copies made and destroyed";
  EXPECT_EQ(runtime.SpareCount(), 1u);
}

}  // namespace
