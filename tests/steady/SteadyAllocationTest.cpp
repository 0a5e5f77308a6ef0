// Steady play allocates nothing: once the first attempt has made what the game needs (props,
// rings, obstacles, keys, effects, the shapes and texts it draws), later attempts use it again.
// This program counts every heap allocation (the benchmarks' counting operator new), so it is a
// program of its own, and left out of sanitizer builds, which keep their own allocator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/BotRun.h"
#include "tests/game/harness/GameRun.h"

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
  app_test::BotRun game(seed, attempts);
  SteadyRun result;
  for (long long frame = 0; !game.Done() && frame < 60000; ++frame) {
    const bool warm = game.Warm();
    const bool before = game.State() == app_test::BotRun::kPlaying;
    const unsigned long long mark = allocations;
    game.Step();
    const unsigned long long made = allocations - mark;
    if (!warm) continue;
    result.steady.Add(made);
    if (before && game.State() == app_test::BotRun::kPlaying) result.play.Add(made);
  }
  result.attempts = game.bot.AttemptsDone();
  result.spares = game.run.runtime.SpareCount();
  return result;
}

// What is left (seed 1, four attempts: 0.15 a frame after the first attempt, 0.03 in play): in
// play, text drawn into buffers smaller than the text and an effect's particle lists; at an attempt
// change, the callbacks the scene's builder subscribed (copied, so that the references they hold
// name the new life), the subscriptions the buttons make when created, and the materials of
// graphics drawn for the first time in an attempt, the lists of prop lines and effects; on the
// game-over screens, the reward's picture and the progress written to the settings store. The bounds hold those with a little room; without the copies made ahead, play
// alone is 0.64 a frame.
TEST(SteadyPlay, AttemptsAfterTheFirstAllocateLittleAndFramesOfPlayAlmostNothing) {
  const SteadyRun run = Play(1, 4);
  ASSERT_EQ(run.attempts, 4);
  ASSERT_GT(run.play.frames, 600) << "several hundred frames of play through three attempt changes";
  const double play = static_cast<double>(run.play.allocations) / static_cast<double>(run.play.frames);
  const double steady = static_cast<double>(run.steady.allocations) / static_cast<double>(run.steady.frames);
  std::printf("steady: %lld frames, %.2f allocations a frame; in play: %lld frames, %.2f a frame\n",
              run.steady.frames, steady, run.play.frames, play);
  EXPECT_LT(play, 0.05) << "over " << run.play.frames << " frames of play";
  EXPECT_LT(steady, 0.2) << "over " << run.steady.frames << " frames after the first attempt";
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

// Copies made ahead, for the run that follows: the game's track asks for what a run can lay at
// once when its scene starts.
struct PreparedWorld {
  engine::Runtime runtime;
  engine::SceneObject* world = nullptr;
  PreparedWorld() {
    runtime.StartScene([&](engine::Scene& s) { world = &s.Create("World"); });
    // The frame's own lists grown first: five copies of a template of another shape, gone.
    engine::Template other("Other");
    for (int i = 0; i < 6; ++i) other.Root().AddChild("Piece").Add<Petal>();
    std::vector<engine::SceneObject*> made;
    for (int i = 0; i < 5; ++i) made.push_back(&engine::Instantiate(other, world));
    for (engine::SceneObject* copy : made) engine::Destroy(*copy);
    runtime.Step(1.0f / 60.0f);
  }
  // A prop of `pieces` pieces, each naming the prop's root.
  static std::unique_ptr<engine::Template> Prop(const std::string& name, int pieces) {
    auto prop = std::make_unique<engine::Template>(name);
    for (int i = 0; i < pieces; ++i) prop->Root().AddChild(name + " piece").Add<Petal>().root = &prop->Root();
    return prop;
  }
  // Copies of `prop` made and kept; the allocations it took.
  unsigned long long Lay(const engine::Template& prop, int count, std::vector<engine::SceneObject*>& laid) {
    laid.reserve(laid.size() + static_cast<std::size_t>(count));
    const unsigned long long before = allocations;
    for (int i = 0; i < count; ++i) laid.push_back(&engine::Instantiate(prop, world));
    return allocations - before;
  }
};

// Each copy is a fresh one: its hooks ran, and its references name its own objects.
void ExpectFresh(const std::vector<engine::SceneObject*>& laid, const std::string& name) {
  for (engine::SceneObject* copy : laid) {
    ASSERT_EQ(copy->Children().size(), 3u);
    for (engine::SceneObject* piece : copy->Children()) {
      EXPECT_EQ(piece->Name(), name + " piece");
      const Petal* petal = piece->Get<Petal>();
      ASSERT_NE(petal, nullptr);
      EXPECT_EQ(petal->root.Get(), copy) << "a reference inside the copy names the copy";
      EXPECT_EQ(petal->cuts, 1) << "OnEnable ran once";
    }
  }
}

TEST(SteadyPlay, CopiesMadeAheadAreTakenByTheInstantiatesThatFollowWithoutAllocating) {
  PreparedWorld game;
  const std::size_t before = game.runtime.SpareCount();
  const auto prop = PreparedWorld::Prop("Prop", 3);
  engine::PrepareCopies(*prop, 4);
  EXPECT_EQ(game.runtime.SpareCount(), before + 4);
  engine::PrepareCopies(*prop, 2);
  EXPECT_EQ(game.runtime.SpareCount(), before + 4) << "copies waiting count; none is freed";
  std::vector<engine::SceneObject*> laid;
  EXPECT_EQ(game.Lay(*prop, 4, laid), 0u);
  ExpectFresh(laid, "Prop");
  EXPECT_EQ(game.runtime.SpareCount(), before);
}

TEST(SteadyPlay, CopiesMadeAheadPassToATemplateOfTheSameShapeAskedForLater) {
  PreparedWorld game;
  const std::size_t before = game.runtime.SpareCount();
  const auto cube = PreparedWorld::Prop("Cube", 3);
  const auto gem = PreparedWorld::Prop("Gem", 3);
  const auto slab = PreparedWorld::Prop("Slab", 3);
  const auto flower = PreparedWorld::Prop("Flower", 4);
  // One skin's two props, asked for in one frame: each keeps its own.
  engine::PrepareCopies(*cube, 4);
  engine::PrepareCopies(*slab, 4);
  EXPECT_EQ(game.runtime.SpareCount(), before + 8);
  game.runtime.Step(1.0f / 60.0f);
  // The next skin's, later: the gem takes what the cube and slab left, the flower has a shape of
  // its own.
  engine::PrepareCopies(*gem, 8);
  EXPECT_EQ(game.runtime.SpareCount(), before + 8);
  engine::PrepareCopies(*flower, 2);
  EXPECT_EQ(game.runtime.SpareCount(), before + 10);
  std::vector<engine::SceneObject*> laid;
  EXPECT_EQ(game.Lay(*gem, 8, laid), 0u);
  ExpectFresh(laid, "Gem");
  std::vector<engine::SceneObject*> cubes;
  game.Lay(*cube, 1, cubes);
  ExpectFresh(cubes, "Cube");  // none left: made anew
}

TEST(SteadyPlay, CopiesMadeAheadForAMixServeItsTemplatesOfOneShapeTogether) {
  PreparedWorld game;
  const std::size_t before = game.runtime.SpareCount();
  const std::vector<std::shared_ptr<const engine::Template>> skin = {
      PreparedWorld::Prop("Cube", 3), PreparedWorld::Prop("Slab", 3), PreparedWorld::Prop("Flower", 4)};
  // At most four of the mix alive at once: four for the two of one shape, four for the other.
  engine::PrepareCopies(skin, 4);
  EXPECT_EQ(game.runtime.SpareCount(), before + 8);
  std::vector<engine::SceneObject*> cubes;
  std::vector<engine::SceneObject*> slabs;
  game.Lay(*skin[1], 1, slabs);  // the first taken from another template grows the runtime's list
  EXPECT_EQ(game.Lay(*skin[0], 1, cubes) + game.Lay(*skin[1], 2, slabs), 0u);
  ExpectFresh(cubes, "Cube");
  ExpectFresh(slabs, "Slab");
  EXPECT_EQ(game.runtime.SpareCount(), before + 4) << "the flowers' own are left";
}

TEST(SteadyPlay, CopiesMadeAheadByShapeServeWhicheverTemplateOfTheShapeComes) {
  PreparedWorld game;
  const std::size_t before = game.runtime.SpareCount();
  const std::vector<std::shared_ptr<const engine::Template>> skins = {PreparedWorld::Prop("Cube", 3),
                                                                      PreparedWorld::Prop("Flower", 4)};
  const std::vector<std::shared_ptr<const engine::Template>> gem = {PreparedWorld::Prop("Gem", 3)};
  struct Step {
    const char* what;
    const std::vector<std::shared_ptr<const engine::Template>>* originals;
    std::size_t count;
    std::size_t spares;  // waiting after it, beyond those before
  };
  for (const Step& step : {Step{"four of each shape", &skins, 4, 8},
                           Step{"the gem has the cube's shape: its four wait already", &gem, 4, 8},
                           Step{"topped up to six of each", &skins, 6, 12},
                           Step{"fewer asked for: none freed", &skins, 2, 12}}) {
    engine::PrepareCopiesOfShape(*step.originals, step.count);
    EXPECT_EQ(game.runtime.SpareCount(), before + step.spares) << step.what;
  }
  // A skin's start asks for its own in the same frame: the gem takes the cube's, and lays them
  // without allocating.
  engine::PrepareCopies(*gem[0], 6);
  EXPECT_EQ(game.runtime.SpareCount(), before + 12) << "taken, not made";
  std::vector<engine::SceneObject*> laid;
  EXPECT_EQ(game.Lay(*gem[0], 6, laid), 0u);
  ExpectFresh(laid, "Gem");
}

// A scene started again in place puts each component back as built into the storage it has (a
// string and a list keep what they grew to in play), so once the first resets have grown the
// engine's own lists, an attempt change of such a scene allocates nothing.
class Tally : public engine::Component {
  ENGINE_COMPONENT(Tally)
 public:
  std::string caption;
  std::vector<int> marks;

 protected:
  void OnUpdate() override {
    marks.push_back(static_cast<int>(marks.size()));
    caption += '!';
  }
};

TEST(SteadyPlay, AResetInPlaceAssignsComponentsIntoTheirStorageAndAllocatesNothing) {
  const std::string built = "a caption longer than a short string holds";
  engine::Runtime runtime;
  runtime.RegisterScene(
      0, "Level",
      [&built](engine::Scene& s) {
        Tally& tally = s.Create("Board").Add<Tally>();
        tally.caption = built;
        tally.marks = {7, 8, 9};
        s.Create("Rack").AddChild("Peg").Add<Tally>().caption = built + " too";
      },
      engine::SceneReload::InPlace);
  runtime.StartScene(0);
  auto board = [&runtime] { return runtime.ActiveScene().Find("Board")->Get<Tally>(); };
  auto attempt = [&runtime] {
    runtime.Run(5, 1.0f / 60.0f);
    engine::LoadScene(0);
    runtime.Step(1.0f / 60.0f);
  };
  attempt();
  attempt();
  const unsigned long long before = allocations;
  for (int i = 0; i < 10; ++i) attempt();
  EXPECT_EQ(allocations - before, 0u) << "over 10 resets";
  EXPECT_EQ(board()->caption, built) << "put back as built";
  EXPECT_EQ(board()->marks, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(runtime.InPlaceReloads(), 12);
}

// Every pipe skin's props are copied ahead while the gameplay scene loads: an attempt wearing a skin
// not worn before (bought in the shop, or given by a chest) makes no copies at its start.
TEST(SteadyPlay, AnAttemptInASkinNotWornBeforeMakesNoCopiesAtItsStart) {
  testing_support::GameRun run(5);
  ASSERT_EQ(run.runtime.ActiveScene().Name(), spinward::kGamePlaySceneName);
  run.Frames(2);  // the scene's first frames ask for theirs too (the win's confetti)
  const std::size_t made = run.runtime.CopiesMadeAhead();
  const std::vector<spinward::ShopItemData> skins = spinward::catalogue::LoadFolder(spinward::catalogue::kPipesFolder);
  ASSERT_GE(skins.size(), 9u);
  for (const spinward::ShopItemData& skin : skins) {
    platform::SettingsStore::Instance().SetString(platform::settings_keys::kSkinSelected, skin.name);
    run.Manager()->Restart();
    run.Frames(2);
    EXPECT_EQ(run.runtime.CopiesMadeAhead(), made) << skin.name;
  }
}

}  // namespace
