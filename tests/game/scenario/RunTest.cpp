// Whole runs through the gameplay scene: the track growing ahead of the cutter, cuts, the bonus,
// the key, breaks, the finish, a revive and the prop pool's reuse.

#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::GameState;
using harness::KeyState;
using harness::PlayerController;
using harness::PropType;
using harness::TrackWorld;

TEST(Run, FirstFrameBuildsThreeSegmentsAndEveryLaterEntryKeepsThreeAlive) {
  TrackWorld world;
  world.Begin();
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{0, 10, 20}));
  // The first two entries (segments 0 and 1) do not extend the track; from the third on every entry
  // adds the segment ahead and drops the oldest.
  ASSERT_TRUE(world.RunToHeight(15));
  EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{0, 10, 20}));
  EXPECT_EQ(world.player->IgnorePipes(), 0);
  for (int k = 2; k <= 6; ++k) {
    ASSERT_TRUE(world.RunToHeight(10.0f * k + 5));
    const float base = 10.0f * (k - 1);
    EXPECT_EQ(world.SegmentHeights(), (std::vector<float>{base, base + 10, base + 20})) << "in segment " << k;
    EXPECT_EQ(world.generator->lastSpawnPoint.y, 10.0f * (k + 2));
  }
  // Destroyed segments are gone from the scene, not only from the list.
  EXPECT_EQ(world.generator->Owner().GetAllInChildren<harness::Pipe>().size(), 3u);
  for (const auto& line : world.log.Lines()) {
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
}

TEST(Run, PipesNumberFromOneAndTheKeyLiesOnTheMiddleLineFromPipeThree) {
  TrackWorld world({.keyDue = true});
  world.Begin();
  std::vector<harness::Pipe*> pipes = world.Pipes();
  ASSERT_EQ(pipes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pipes[i]->pipeId, i + 1);
    std::vector<harness::PropLine*> lines = TrackWorld::Lines(*pipes[i]);
    ASSERT_EQ(lines.size(), 4u);
    for (int line = 0; line < 4; ++line) {
      const bool expectKey = i == 2 && line == 2;
      EXPECT_EQ(lines[line]->withKey, expectKey) << "pipe " << i + 1 << " line " << line;
      EXPECT_EQ(static_cast<bool>(lines[line]->keyInstace), expectKey);
    }
  }
  EXPECT_EQ(world.gm->keyState, KeyState::BUSY);

  // Cutting the key line collects it: stored key count raised, the model gone.
  world.StartAndHold();
  ASSERT_TRUE(world.RunToHeight(26));
  EXPECT_EQ(world.gm->keyState, KeyState::GOT);
  EXPECT_EQ(platform::SettingsStore::Instance().GetInt("key_amount", 0), 1);
  world.Frame();
  EXPECT_FALSE(TrackWorld::Lines(*pipes[2])[2]->keyInstace);
}

TEST(Run, AnUncollectedKeyComesBackOnTheFirstPipeBuiltAfterItsLineIsGone) {
  TrackWorld world({.keyDue = true});
  world.Begin();
  world.gm->StartGame();  // rolling: the key on pipe 3 is never cut
  auto keyLines = [&] {
    std::vector<int> ids;
    for (harness::Pipe* pipe : world.Pipes()) {
      for (harness::PropLine* line : TrackWorld::Lines(*pipe)) {
        if (line->withKey) ids.push_back(pipe->pipeId);
      }
    }
    return ids;
  };
  EXPECT_EQ(keyLines(), std::vector<int>{3});
  // Entering pipe 5 builds pipe 6 while pipe 3 still stands: it goes at the end of that frame and
  // frees the key slot, too late for pipe 6.
  ASSERT_TRUE(world.RunUntil([&] { return world.Pipes().back()->pipeId == 6; }, 400));
  EXPECT_EQ(world.gm->keyState, KeyState::EMPTY);
  EXPECT_TRUE(keyLines().empty());
  ASSERT_TRUE(world.RunUntil([&] { return world.Pipes().back()->pipeId == 7; }, 400));
  EXPECT_EQ(keyLines(), std::vector<int>{7});
  EXPECT_EQ(world.gm->keyState, KeyState::BUSY);
}

TEST(Run, ACutScoresTheBonusThrowsTheRingAndCountsTheLine) {
  TrackWorld world;
  world.Begin();
  harness::Pipe* first = world.Pipes()[0];
  harness::PropLine* line = TrackWorld::Lines(*first)[0];
  world.StartAndHold();
  ASSERT_TRUE(world.RunUntil([&] { return first->cutCount == 1; }, 20));
  // The attempt starts with a bonus of 1, so the first cut scores 1.
  EXPECT_EQ(world.gm->Score(), 1);
  ASSERT_EQ(line->propsList.size(), static_cast<std::size_t>(harness::kPropsPerRing));
  world.Frame(5);
  for (const auto& body : line->propsList) {
    EXPECT_FALSE(body->IsKinematic());
    const engine::vec3 outward = body->Owner().transform.Position() - engine::vec3(0, 2, 0);
    EXPECT_GT(glm::length(engine::vec3(outward.x, 0, outward.z)), 1.5f) << "thrown away from the axis";
  }
  // The next line is still intact.
  EXPECT_TRUE(TrackWorld::Lines(*first)[1]->propsList[0]->IsKinematic());
  // About a second after the cut the thrown props leave the simulation, still the line's.
  const std::size_t bodies = world.physics.BodyCount();
  world.Frame(static_cast<int>(harness::PropLine::kThrownSeconds / harness::kStep));
  ASSERT_EQ(line->propsList.size(), static_cast<std::size_t>(harness::kPropsPerRing));
  for (const auto& body : line->propsList) EXPECT_FALSE(body->Owner().ActiveSelf());
  EXPECT_EQ(world.physics.BodyCount(), bodies - harness::kPropsPerRing);
}

TEST(Run, AFullyCutPipeRaisesTheBonusAndAMissedOneResetsIt) {
  TrackWorld world;
  world.Begin();
  std::vector<harness::Pipe*> pipes = world.Pipes();
  world.StartAndHold();
  ASSERT_TRUE(world.RunToHeight(9));
  EXPECT_EQ(pipes[0]->cutCount, 4);
  // The last line raises the bonus before the player adds it: 1 + 1 + 1 + 2.
  EXPECT_EQ(world.gm->Score(), 5);
  EXPECT_EQ(world.gm->Bonus(), 2);
  EXPECT_EQ(world.gm->bonusIdRecord, 1);
  ASSERT_TRUE(world.RunToHeight(19));
  EXPECT_EQ(world.gm->Score(), 5 + 2 + 2 + 2 + 3);
  EXPECT_EQ(world.gm->Bonus(), 3);
  // Let go over pipe 3's last line: pipe 3 is not fully cut.
  ASSERT_TRUE(world.RunToHeight(25.5f));
  world.Release();
  ASSERT_TRUE(world.RunToHeight(29));
  EXPECT_EQ(pipes[2]->cutCount, 3);
  EXPECT_EQ(world.gm->Bonus(), 3);
  const int score = world.gm->Score();
  // Reaching the bottom of pipe 4 after the unfinished pipe 3 resets the bonus; cuts then score 1.
  world.Press();
  ASSERT_TRUE(world.RunToHeight(30.5f));
  EXPECT_EQ(world.gm->Bonus(), 0);
  ASSERT_TRUE(world.RunToHeight(32.5f));
  EXPECT_EQ(world.gm->Score(), score + 1);
}

TEST(Run, ObstaclesAndWiderPipesBreakTheCutterByItsCuttingState) {
  struct Case {
    const char* name;
    spinward::ObstacleType kind;  // every pipe built in play gets this obstacle
    bool holding;
    bool widerPipeAhead;
    float breaksBefore;  // the cutter breaks before reaching this height
    PlayerController::DeathCause cause;
  };
  using Cause = PlayerController::DeathCause;
  const Case cases[] = {
      // The first frame's pipes are built in the menu and take entry 0, the solid obstacle.
      {"solid obstacle, cutting", spinward::ObstacleType::solid, true, false, 9, Cause::Obstacle},
      {"inverse obstacle, rolling", spinward::ObstacleType::empty, false, false, 39, Cause::Obstacle},
      {"wider pipe, cutting", spinward::ObstacleType::solid, true, true, 31, Cause::Pipe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackWorld::Options options;
    options.levels = harness::Levels(1000, {{c.kind, c.widerPipeAhead ? 0 : 100}});
    TrackWorld world(options);
    world.Begin();
    if (c.widerPipeAhead)
      world.generator->pipePrefabs = {world.templates.pipes[static_cast<int>(PropType::Big)]};
    world.gm->StartGame();
    if (c.holding) world.Press();
    ASSERT_TRUE(world.RunUntil([&] { return world.player->IsBroken(); }, 400));
    EXPECT_LT(world.CutterY(), c.breaksBefore);
    EXPECT_EQ(world.player->LastDeathCause(), c.cause);
    EXPECT_EQ(world.gm->CurrentGameState(), GameState::GameOver);
    EXPECT_FALSE(world.gm->PlayerWon());
    EXPECT_EQ(world.gm->Bonus(), 0);
    EXPECT_FALSE(world.player->cutter->ActiveSelf());
    // A broken cutter stays where it broke.
    const float y = world.CutterY();
    world.Frame(10);
    EXPECT_EQ(world.CutterY(), y);
  }
}

TEST(Run, RollingPastSolidObstaclesAndCuttingPastInverseOnesIsSafe) {
  for (spinward::ObstacleType kind : {spinward::ObstacleType::solid, spinward::ObstacleType::empty}) {
    TrackWorld::Options options;
    options.levels = harness::Levels(1000, {{kind, 100}});
    TrackWorld world(options);
    world.Begin();
    // The menu-built pipes all carry solid obstacles; those built in play carry `kind`.
    world.gm->StartGame();
    if (kind == spinward::ObstacleType::empty) {
      ASSERT_TRUE(world.RunToHeight(35));
      world.Press();
    }
    ASSERT_TRUE(world.RunToHeight(55));
    EXPECT_FALSE(world.player->IsBroken());
  }
}

TEST(Run, TheFinishWinsTheLevelAndSpeedsTheCutterUp) {
  TrackWorld world({.levels = harness::Levels(4)});
  world.Begin();
  world.StartAndHold();
  // Four cuts fill the progress; the next extending entry (into pipe 3) places the finish at 30.
  ASSERT_TRUE(world.RunUntil([&] { return world.generator->finishSpawned; }, 200));
  EXPECT_EQ(world.SegmentHeights().back(), 30.0f);
  ASSERT_TRUE(world.RunUntil([&] { return world.gm->CurrentGameState() == GameState::GameOver; }, 200));
  EXPECT_TRUE(world.gm->PlayerWon());
  EXPECT_FLOAT_EQ(world.player->speed, 50.0f);
  EXPECT_FALSE(world.player->IsBroken());
  // The track has ended: nothing more is added or trimmed.
  const std::vector<float> heights = world.SegmentHeights();
  world.generator->GenerateBlock();
  EXPECT_EQ(world.SegmentHeights(), heights);
  const float y = world.CutterY();
  world.Frame();
  EXPECT_NEAR(world.CutterY() - y, 1.0f, 1e-3f) << "five times 0.2 a step";
}

TEST(Run, ARevivedCutterSkipsOneExtensionAndIsInvulnerableForOneSecond) {
  TrackWorld world;
  world.Begin();
  // Pipe 4 (at y = 30) is wide; the cutter enters it cutting, extends the track and breaks.
  world.generator->pipePrefabs = {world.templates.pipes[static_cast<int>(PropType::Big)]};
  world.StartAndHold();
  ASSERT_TRUE(world.RunUntil([&] { return world.player->IsBroken(); }, 400));
  ASSERT_EQ(world.player->LastDeathCause(), PlayerController::DeathCause::Pipe);
  EXPECT_EQ(world.generator->lastSpawnPoint.y, 50.0f) << "the breaking entry extended the track";

  world.gm->Revive();
  EXPECT_EQ(world.gm->CurrentGameState(), GameState::Game);
  EXPECT_FALSE(world.player->IsBroken());
  EXPECT_FALSE(world.player->IsCutting());
  EXPECT_TRUE(world.player->IsInvulnerable());
  EXPECT_EQ(world.player->IgnorePipes(), 1);
  world.Frame();
  // The revived model re-entered the wide pipe: resized, not extended again.
  EXPECT_EQ(world.player->IgnorePipes(), 0);
  EXPECT_EQ(world.player->MySize(), 3);
  EXPECT_EQ(world.generator->lastSpawnPoint.y, 50.0f);
  world.Frame(47);  // 0.96 s after the revive
  EXPECT_TRUE(world.player->IsInvulnerable());
  world.Frame(3);
  EXPECT_FALSE(world.player->IsInvulnerable());
  // The next entry extends the track as usual.
  ASSERT_TRUE(world.RunToHeight(41));
  EXPECT_EQ(world.generator->lastSpawnPoint.y, 60.0f);
}

TEST(Run, ThePoolLendsReturnedPropsFirstAndHoldsAtMostOneSegmentMore) {
  TrackWorld world;
  world.Begin();
  const int perSegment = harness::kLinesPerPipe * harness::kPropsPerRing;
  EXPECT_EQ(world.pool->propAmount, 3 * perSegment);
  // The props of the first segment, in the order its lines give them back.
  std::vector<engine::SceneObject*> firstProps;
  for (harness::PropLine* line : TrackWorld::Lines(*world.Pipes()[0])) {
    for (const auto& body : line->propsList) firstProps.push_back(&body->Owner());
  }
  // The third entry adds pipe 4 before pipe 1's props return at the end of that frame.
  ASSERT_TRUE(world.RunUntil([&] { return world.generator->lastSpawnPoint.y == 40.0f; }, 200));
  EXPECT_EQ(world.pool->propAmount, 4 * perSegment);
  world.Frame();
  ASSERT_EQ(world.pool->listOfProps.Count(), static_cast<std::size_t>(perSegment));
  for (std::size_t i = 0; i < firstProps.size(); ++i) {
    EXPECT_EQ(world.pool->listOfProps.At(i), firstProps[i]) << i;
    EXPECT_FALSE(firstProps[i]->ActiveSelf());
  }
  // Pipe 5 is laid from them, first returned first lent.
  ASSERT_TRUE(world.RunUntil([&] { return world.generator->lastSpawnPoint.y == 50.0f; }, 200));
  std::vector<engine::SceneObject*> fifthProps;
  for (harness::PropLine* line : TrackWorld::Lines(*world.Pipes().back())) {
    for (const auto& body : line->propsList) fifthProps.push_back(&body->Owner());
  }
  EXPECT_EQ(fifthProps, firstProps);
  ASSERT_TRUE(world.RunToHeight(120, 1000));
  EXPECT_EQ(world.pool->propAmount, 4 * perSegment) << "the pool never grows past maxLength + 1 segments";
}

}  // namespace
