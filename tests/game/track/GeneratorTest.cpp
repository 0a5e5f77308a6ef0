// The pipe generator: the skin and prop configuration it picks, the blocks it adds and trims, the
// finish, the obstacle choice and the developer key.

#include <set>

#include "engine/render/Meshes.h"
#include "engine/system/Application.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::GameState;
using harness::PropType;
using harness::TrackWorld;

// The tags of the obstacles standing in a segment.
std::vector<std::string> ObstacleTags(const engine::SceneObject& segment) {
  // Looks at direct children only and keeps their order. Lines and other parts of a segment carry
  // neither tag and are passed over.
  std::vector<std::string> tags;
  for (engine::SceneObject* child : segment.Children()) {
    if (child->CompareTag("Obstacle") || child->CompareTag("Inverse Obstacle")) tags.push_back(child->Tag());
  }
  return tags;
}

// SpawnFinish only notes the request, so asking twice still gives one finish. Segments are 10 high
// and three are kept: the finish goes to 30, the one at 0 is dropped and the next spawn point
// becomes 40. After that, GenerateBlock neither adds nor trims.
TEST(Generator, TheFinishIsPlacedOnceByTheNextBlockAndEndsTheTrack) {
  TrackWorld world;
  world.Begin();
  world.generator->SpawnFinish();
  world.generator->SpawnFinish();
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{0, 10, 20})) << "requesting places nothing";
  world.generator->GenerateBlock();
  EXPECT_TRUE(world.generator->finishSpawned);
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(world.generator->listOfGeneratedPipes.back()->Name(), "Finish");
  EXPECT_EQ(world.generator->lastSpawnPoint, engine::vec3(0, 40, 0));
  world.Frame();
  for (int i = 0; i < 3; ++i) world.generator->GenerateBlock();
  world.Frame();
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(world.generator->lastSpawnPoint, engine::vec3(0, 40, 0));
  EXPECT_EQ(world.generator->Owner().Children().size(), 4u) << "three segments and the dust emitter";
}

// Four starting blocks stand at 0, 10, 20 and 30 with ids 1 to 4. Keeping two leaves 20 and 30, so
// the front one has id 3.
TEST(Generator, AShortMaxLengthTrimsAlreadyOnTheFirstFrame) {
  TrackWorld world({.maxLength = 2, .startLength = 4});
  world.Begin();
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{20, 30}));
  EXPECT_EQ(world.Pipes().front()->pipeId, 3);
}

// Until StartGame a block takes the first obstacle whatever kind is drawn. Afterwards the drawn
// kind is used, and here the value `empty` leads to the inverse obstacle, not to none.
TEST(Generator, MenuBlocksTakeTheFirstObstacleAndPlayBlocksTheDrawnKind) {
  // Every draw asks for kind 1 (the inverse obstacle).
  TrackWorld world({.levels = harness::Levels(1000, {{spinward::ObstacleType::empty, 100}})});
  world.Begin();
  for (const auto& segment : world.generator->listOfGeneratedPipes) {
    EXPECT_EQ(ObstacleTags(*segment), std::vector<std::string>{"Obstacle"});
    // Placed at the spawn point, a child of the segment.
    EXPECT_EQ(segment->FindChild("Solid Obstacle")->transform.Position().y,
              segment->transform.Position().y + 8.5f);
  }
  world.gm->StartGame();
  world.generator->GenerateBlock();
  // Only the newest block is checked, since those placed in the menu keep the obstacle they were
  // given.
  EXPECT_EQ(ObstacleTags(*world.generator->listOfGeneratedPipes.back()),
            std::vector<std::string>{"Inverse Obstacle"});
}

// This holds for menu blocks too: they take the first obstacle only when the level table yields a
// kind at all.
TEST(Generator, NoKindFromTheLevelTableMeansNoObstacle) {
  TrackWorld world;  // levels without obstacles
  world.Begin();
  for (const auto& segment : world.generator->listOfGeneratedPipes)
    EXPECT_TRUE(ObstacleTags(*segment).empty());
}

// A pipe is skipped only when the height before was above zero and this one is below it; zero on
// either side does not count. The skip must also leave the random sequence alone, or everything
// drawn afterwards would shift.
TEST(Generator, ALowSpawnPointAfterAHighOneGetsNoObstacleAndNoDraw) {
  struct Case {
    float lastYPos;
    float yPos;
    bool skipped;
  };
  const Case cases[] = {
      {1.0f, -1.0f, true}, {0.0f, -1.0f, false}, {-2.0f, -1.0f, false},
      {1.0f, 0.0f, false}, {1.0f, 2.0f, false},  {-1.0f, 3.0f, false},
  };
  TrackWorld world({.levels = harness::Levels(1000, {{spinward::ObstacleType::solid, 100}})});
  world.Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lastYPos << " then " << c.yPos);
    world.generator->lastYPos = c.lastYPos;
    // Counts the draws without looking inside: seed, make the call, take the next value, then seed
    // again and discard as many values as the call should have used, one or none. Equal values
    // mean equal counts.
    engine::Random::Seed(5);
    spinward::TemplatePtr obstacle = world.generator->GetObstacle(PropType::Small, c.yPos);
    const float next = engine::Random::Value();
    engine::Random::Seed(5);
    if (!c.skipped) engine::Random::Value();  // the game manager's draw
    EXPECT_EQ(next, engine::Random::Value()) << "random draws consumed";
    EXPECT_EQ(obstacle == nullptr, c.skipped);
    // The height is remembered even for a skipped pipe. Otherwise the last value would stay above
    // zero and every following low pipe would be skipped as well.
    EXPECT_EQ(world.generator->lastYPos, c.yPos);
  }
  // After a skipped pipe the next low one is served.
  world.generator->lastYPos = 1.0f;
  // The first call goes from 1 to -1 and is skipped; the second goes from -1 to -1 and gets its
  // obstacle.
  EXPECT_FALSE(world.generator->GetObstacle(PropType::Big, -1.0f));
  EXPECT_TRUE(world.generator->GetObstacle(PropType::Big, -1.0f));
}

// Each array is cut down to one marked template, so the returned pointer tells which array was
// used. One entry is enough because the level table only ever draws the first kind. The height of
// 1 keeps the low-pipe skip out of the way.
TEST(Generator, EachSizeClassTakesItsOwnObstacleArray) {
  TrackWorld world({.levels = harness::Levels(1000, {{spinward::ObstacleType::solid, 100}})});
  world.Begin();
  auto mark = [](const char* name) { return std::make_shared<engine::Template>(name); };
  spinward::TemplatePtr small = mark("S"), medium = mark("M"), big = mark("B");
  world.generator->smallObstacles = {small};
  world.generator->mediumObstacles = {medium};
  world.generator->bigObstacles = {big};
  EXPECT_EQ(world.generator->GetObstacle(PropType::Small, 1), small);
  EXPECT_EQ(world.generator->GetObstacle(PropType::Medium, 1), medium);
  EXPECT_EQ(world.generator->GetObstacle(PropType::Big, 1), big);
  // A size outside the known ones falls through to the big obstacles.
  EXPECT_EQ(world.generator->GetObstacle(static_cast<PropType>(7), 1), big);
}

TEST(Generator, TheSpaceKeyAddsABlockOnlyInDeveloperMode) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer" : "player");
    engine::Application::SetDeveloperMode(developer);
    TrackWorld world;
    world.Begin();
    // With a finish requested, the block added by the key is easy to recognise: finishSpawned
    // turns true and the heights move up by 10.
    world.generator->SpawnFinish();
    engine::Input::Inject(engine::InputEvent::KeyPress(engine::Key::Space));
    world.Frame();
    engine::Input::Inject(engine::InputEvent::KeyRelease(engine::Key::Space));
    world.Frame(2);  // held or released, no further block
    EXPECT_EQ(world.generator->finishSpawned, developer);
    EXPECT_EQ(world.SegmentHeights(),
              developer ? (std::vector<float>{10, 20, 30}) : (std::vector<float>{0, 10, 20}));
  }
  // The mode is static and would otherwise stay on for the tests that follow.
  engine::Application::SetDeveloperMode(false);
}

// The entry at index 1 of the prop list is the one for pipe_2, so its mesh and scale must reach
// the dust emitter, and its prefab becomes the selected prop. SharedMesh gives a pointer that can
// be compared directly.
TEST(Generator, TheSelectedSkinSetsThePropsTheConfigurationAndTheDust) {
  TrackWorld::Options options;
  engine::MeshPtr mesh = engine::shapes::SharedMesh("test_dust", [] { return engine::shapes::Box(); });
  options.propList[1].mesh = mesh;
  options.propList[1].meshScale = 0.45f;
  TrackWorld world(options);
  // Stored after the world is built and before Load, which is when the generator reads the
  // selection.
  platform::SettingsStore::Instance().SetString("skin_selected", "pipe_2");
  world.Load();
  EXPECT_EQ(world.generator->propConfig.name, "pipe_2");
  EXPECT_EQ(world.generator->selectedProps, std::vector<spinward::TemplatePtr>{world.templates.flower});
  EXPECT_FLOAT_EQ(world.dust->startSize, 0.45f);
  EXPECT_EQ(world.dust->mesh, mesh);
}

// The random entry itself is owned and comes first in the list, so leaving out the first owned
// entry keeps it from picking itself. With pipe_2 unlocked, pipe_1 and pipe_2 remain, and the
// fixed seeds have to reach both.
TEST(Generator, TheRandomPipeSkinNeverTakesTheFirstOwnedEntry) {
  std::set<std::string> picked;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    TrackWorld world({.seed = seed});
    platform::SettingsStore::Instance().SetString("skin_selected", "pipe_0_random");
    platform::SettingsStore::Instance().SetInt("pipe_2_unlocked", 1);
    world.Load();
    picked.insert(world.generator->propConfig.name);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"pipe_1", "pipe_2"}));
}

TEST(Generator, TooFewOwnedSkinsForARandomPickAreReportedAndTheRunGoesOn) {
  TrackWorld world;
  // Takes pipe_1 out of the owned skins. Only the random entry is left, and since the first owned
  // one is never picked, there is nothing to choose from.
  world.assets.Write("Skins/Pipes/pipe_1.json", harness::SkinJson(false, "\"test_prop\""));
  platform::SettingsStore::Instance().SetString("skin_selected", "pipe_0_random");
  world.Begin();
  EXPECT_TRUE(world.log.Contains("needs at least two owned pipe skins, 1 owned", engine::LogLevel::Error));
  // The only owned entry has no prop configuration: the pipes stand, without lines.
  EXPECT_TRUE(world.log.Contains("no prop configuration is named 'pipe_0_random'", engine::LogLevel::Error));
  EXPECT_EQ(world.SegmentHeights().size(), 3u);
  // No configuration means no line spacing to fill the pipe with, so the segments are built but
  // hold no lines.
  EXPECT_EQ(world.Pipes()[0]->linesCount, 0);
}

TEST(Generator, ADuplicateConfigurationNameKeepsTheFirstAndIsReported) {
  TrackWorld world;
  world.Load();
  // A second generator in another scene, with two configurations of one name.
  world.runtime.StartScene([&](engine::Scene& scene) {
    auto& generator = scene.Create("Generator").Add<spinward::PipeGenerator>();
    auto first = harness::TestPropConfig("pipe_1");
    auto second = harness::TestPropConfig("pipe_1");
    // The spacing is what tells the two apart: 1.5 in the first, 3 in the second. Were the later
    // one to win, the last check would read 3.
    second.lineSpace = 3.0f;
    generator.propList = {first, second};
  });
  EXPECT_TRUE(world.log.Contains("two prop configurations are named 'pipe_1'", engine::LogLevel::Error));
  // Instance now refers to the generator of the scene started here, not to the one Load made.
  EXPECT_FLOAT_EQ(spinward::PipeGenerator::Instance()->propConfig.lineSpace, 1.5f);
}

TEST(Generator, TheFirstGeneratorOfARunReportsEveryBrokenRuleOfItsConfiguration) {
  TrackWorld::Options options;
  // Leaves out pipe_2, which the skin files do ship. The names of both sides have to agree, and
  // this is the one gap the check should find.
  options.propList = {harness::TestPropConfig("pipe_1")};
  options.levels = harness::Levels(100, {{spinward::ObstacleType::empty, 10}});
  TrackWorld world(options);
  world.Load();
  world.generator->bigObstacles.pop_back();  // too late: checked once, at creation
  EXPECT_TRUE(
      world.log.Contains("scene 'GamePlay', 'Pipe Generator': field 'propList': no prop configuration for "
                         "the pipe skin 'pipe_2'",
                         engine::LogLevel::Error));
  // Matches the start of a rule report in general, so a second broken rule, such as the shortened
  // obstacle array, would raise the count.
  EXPECT_EQ(world.log.Count("field '"), 1);
  world.Load();
  EXPECT_EQ(world.log.Count("field '"), 1) << "once per program run";
}

TEST(Generator, NoSegmentTemplatesIsReportedAndAddsNothing) {
  TrackWorld world({.segments = {}});
  world.Begin();
  EXPECT_TRUE(world.generator->listOfGeneratedPipes.empty());
  EXPECT_TRUE(world.log.Contains("'pipePrefabs' is empty", engine::LogLevel::Error));
  // The spawn point still moves up for each of the three starting blocks, 3 * 10 = 30, although
  // nothing is placed.
  EXPECT_EQ(world.generator->lastSpawnPoint.y, 30.0f);
}

}  // namespace
