// The cutter: input in and out of play, pipe sizes, obstacles, scoring, revive and ring skins.
// Most cases run the cutter through tagged volumes placed ahead of it on an empty track.

#include <set>

#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::GameState;
using harness::PlayerController;
using harness::PropType;
using harness::TrackWorld;
using Cause = PlayerController::DeathCause;

// A started world without segments, so the test places every volume itself.
struct EmptyTrack {
  TrackWorld world;
  EmptyTrack() : world(Options()) { world.Begin(); }
  // Static because the constructor calls it to build `world`, before any member exists.
  static TrackWorld::Options Options() {
    TrackWorld::Options options;
    options.startLength = 0;
    options.segments = {};
    return options;
  }
  // A flat volume tagged `tag` across the track at height y.
  engine::SceneObject& Volume(const std::string& tag, float y) {
    engine::SceneObject& object = world.runtime.ActiveScene().Create(tag);
    object.transform.SetPosition(engine::vec3(0, y, 0));
    harness::Templates::Volume(object, tag, engine::vec3(0), engine::vec3(8, 0.4f, 8));
    return object;
  }
  harness::Pipe& PipeVolume(PropType type, float y) {
    auto& pipe = Volume("Pipe", y).Add<harness::Pipe>();  // no spawn point: no lines
    pipe.type = type;
    return pipe;
  }
  // Runs until the cutter has passed height y, holding the screen or not on the way. A press while
  // the pointer is still held is no press, so the cutter is checked to meet y in the state asked for.
  void PassAt(float y, bool holding) {
    ASSERT_TRUE(world.RunToHeight(y - 1.0f));
    // Input is sent only when the state has to change, and the frame after it lets the cutter take
    // it in. Starting one unit below y leaves room for that frame before the volume is met.
    if (holding != world.player->IsCutting()) {
      holding ? world.Press() : world.Release();
      world.Frame();
    }
    ASSERT_EQ(world.player->IsCutting(), holding)
        << "the cutter must reach the volume in the state asked for";
    // Stops one unit past the volume or on the very frame of a break, so a caller can check what
    // holds right after it. The limit keeps a cutter that never gets there from running on without
    // end.
    ASSERT_TRUE(world.RunUntil([&] { return world.CutterY() > y + 1.0f || world.player->IsBroken(); }, 100));
  }
};

TEST(Player, EnteringAWiderPipeWhileCuttingBreaksTheCutter) {
  struct Step {
    PropType type;
    bool cutting;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool breaks;  // at the last step
    int size;     // after the last step, when not broken
  };
  // Sizes run from 1 for small to 3 for big, and 0 means no pipe entered yet. Cutting into a pipe
  // wider than the last one breaks the cutter. Before the first pipe it counts as small: a small
  // pipe can be cut at once, a medium or big one cannot. Rolling into a wider pipe is harmless and
  // takes on its size.
  const Case cases[] = {
      {"first pipe medium, cutting", {{PropType::Medium, true}}, true, 0},
      {"first pipe big, cutting", {{PropType::Big, true}}, true, 0},
      {"first pipe small, cutting", {{PropType::Small, true}}, false, 1},
      {"first pipe big, rolling", {{PropType::Big, false}}, false, 3},
      {"big to small, cutting", {{PropType::Big, false}, {PropType::Small, true}}, false, 1},
      {"small to big, cutting", {{PropType::Small, false}, {PropType::Big, true}}, true, 1},
      {"small to medium, rolling", {{PropType::Small, true}, {PropType::Medium, false}}, false, 2},
      {"medium to medium, cutting", {{PropType::Medium, false}, {PropType::Medium, true}}, false, 2},
      {"medium to big, cutting", {{PropType::Medium, false}, {PropType::Big, true}}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyTrack track;
    // The run has to be started before PassAt, since a press in the menu does not make the cutter
    // cut.
    track.world.gm->StartGame();
    std::vector<harness::Pipe*> pipes;
    // Pipes stand at heights 4 and 8. PassAt works from one unit below to one unit above its
    // volume, so the stretches 3 to 5 and 7 to 9 do not overlap and the state can change between
    // them.
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      pipes.push_back(&track.PipeVolume(c.steps[i].type, 4.0f + 4.0f * i));
    for (std::size_t i = 0; i < c.steps.size(); ++i) track.PassAt(4.0f + 4.0f * i, c.steps[i].cutting);
    PlayerController& player = *track.world.player;
    EXPECT_EQ(player.IsBroken(), c.breaks);
    // Only the last pipe is looked at, as it is the one a case may break on.
    auto* collider = pipes.back()->Owner().Get<engine::BoxCollider>();
    if (c.breaks) {
      EXPECT_EQ(player.LastDeathCause(), Cause::Pipe);
      EXPECT_TRUE(collider->Enabled()) << "the revived cutter must find this pipe again";
    } else {
      EXPECT_FALSE(collider->Enabled()) << "each pipe counts once";
    }
    // Checked after a break too: the pipe that broke the cutter does not change its size. Small to
    // big while cutting ends at 1, and a break on the first pipe leaves 0.
    EXPECT_EQ(player.MySize(), c.size);
    EXPECT_EQ(track.world.animator->GetInteger("SizeID"), c.size);
  }
}

TEST(Player, ObstaclesBreakByTheCuttingStateExceptJustAfterARevive) {
  struct Case {
    const char* tag;
    bool cutting;
    bool revivedJustBefore;
    bool breaks;
  };
  // A plain obstacle breaks a cutting cutter and an inverse one a rolling cutter. The last two
  // rows repeat the two breaking combinations just after a revive, where neither may break it.
  const Case cases[] = {
      {"Obstacle", true, false, true},          {"Obstacle", false, false, false},
      {"Inverse Obstacle", false, false, true}, {"Inverse Obstacle", true, false, false},
      {"Obstacle", true, true, false},          {"Inverse Obstacle", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << (c.cutting ? " cutting" : " rolling")
                                    << (c.revivedJustBefore ? " after a revive" : ""));
    EmptyTrack track;
    track.world.gm->StartGame();
    float y = 4.0f;
    // Invulnerability is reached the way a player gets it, by a real break and a revive, so this
    // first obstacle is always met cutting, whatever the case asks for at its own volume.
    if (c.revivedJustBefore) {
      track.Volume("Obstacle", y);
      track.PassAt(y, true);
      ASSERT_TRUE(track.world.player->IsBroken());
      // The finger that was cutting lifts after the break; a cut after the revive is a new press.
      track.world.Release();
      track.world.Frame();
      ASSERT_FALSE(engine::Input::PointerHeld());
      track.world.gm->Revive();
      ASSERT_TRUE(track.world.player->IsInvulnerable());
      // Three units up leaves PassAt two units before it sets the state. At 0.2 a frame, the climb
      // the menu test measures, the volume is about 15 frames or 0.3 s away.
      y = track.world.CutterY() + 3.0f;  // reached within the second of invulnerability
    }
    track.Volume(c.tag, y);
    track.PassAt(y, c.cutting);
    EXPECT_EQ(track.world.player->IsBroken(), c.breaks);
    if (c.breaks) {
      EXPECT_EQ(track.world.player->LastDeathCause(), Cause::Obstacle);
    }
  }
}

TEST(Player, ACutAddsTheBonusOrOneWhileItIsZero) {
  // 0 and 1 both score 1 for the first cut, 3 scores 3 and 5 scores 5. Each value gets a fresh
  // world so that no score carries over.
  for (int bonus : {0, 1, 3, 5}) {
    TrackWorld world;
    world.Begin();
    world.gm->SetBonus(bonus);
    world.StartAndHold();
    // Stops at the first cut, before a second one can add to the score.
    ASSERT_TRUE(world.RunUntil([&] { return world.Pipes()[0]->cutCount == 1; }, 50));
    EXPECT_EQ(world.gm->Score(), bonus == 0 ? 1 : bonus) << "bonus " << bonus;
    EXPECT_TRUE(world.cutParticles->IsPlaying());
  }
}

TEST(Player, LinesPassedWithoutHoldingStayWhole) {
  TrackWorld world;
  world.Begin();
  world.gm->StartGame();
  ASSERT_TRUE(world.RunToHeight(9.5f));
  harness::Pipe& first = *world.Pipes()[0];
  EXPECT_EQ(first.cutCount, 0);
  EXPECT_EQ(world.gm->Score(), 0);
  for (harness::PropLine* line : TrackWorld::Lines(first)) {
    // Props that were never cut loose are still kinematic, so physics does not move them.
    for (const auto& body : line->propsList) EXPECT_TRUE(body->IsKinematic());
  }
}

TEST(Player, TouchOnlyCountsInPlayButTheCutterAlwaysRollsAndMeetsTheTrack) {
  TrackWorld world;
  world.Begin();
  ASSERT_EQ(world.gm->CurrentGameState(), GameState::Menu);
  world.Press();
  world.Frame(3);
  EXPECT_FALSE(world.player->IsCutting());
  EXPECT_FALSE(world.player->dust->ActiveSelf());
  EXPECT_EQ(world.player->MySize(), 1) << "the first pipe was entered in the menu";
  // A height of 1.0 plus four steps of 0.2, one more than the three frames run here, gives 1.8.
  // The cutter climbs in the menu as it does in play.
  EXPECT_NEAR(world.CutterY(), 1.0f + 4 * 0.2f, 1e-4f);
  world.Release();
  world.gm->StartGame();
  // This frame takes in the release on its own. Without it the release and the next press would
  // fall into the same frame.
  world.Frame();
  world.Press();
  world.Frame();
  EXPECT_TRUE(world.player->IsCutting());
  EXPECT_TRUE(world.player->dust->ActiveSelf());
  EXPECT_TRUE(world.animator->GetBool("Cut"));
  world.Release();
  world.Frame();
  EXPECT_FALSE(world.player->IsCutting());
  EXPECT_FALSE(world.animator->GetBool("Cut"));
  // A press and a release between two frames leave it rolling.
  world.Press();
  world.Release();
  world.Frame();
  EXPECT_FALSE(world.player->IsCutting());
  EXPECT_FALSE(world.player->dust->ActiveSelf());
}

TEST(Player, ABreakShowsTheShatterWhereTheCutterWasAndEndsTheRun) {
  EmptyTrack track;
  track.world.gm->StartGame();
  // A bonus other than zero, so that its reset by the break can be seen.
  track.world.gm->SetBonus(3);
  track.Volume("Obstacle", 4.0f);
  track.PassAt(4.0f, true);
  ASSERT_TRUE(track.world.player->IsBroken());
  engine::SceneObject* shatter = track.world.runtime.ActiveScene().Find("Break");
  ASSERT_NE(shatter, nullptr);
  EXPECT_NEAR(shatter->transform.Position().y, track.world.CutterY(), 1e-4f);
  // Without a parent the shatter does not depend on the cutter's object staying active.
  EXPECT_EQ(shatter->Parent(), nullptr);
  EXPECT_EQ(track.world.gm->Bonus(), 0);
  EXPECT_EQ(track.world.gm->CurrentGameState(), GameState::GameOver);
  // Relies on PassAt stopping on the frame of the break: one more frame before this line would
  // leave 1.96 instead of 1.98.
  EXPECT_NEAR(track.world.shake->shakeDuration, 2.0f - 0.02f, 1e-5f)
      << "the shatter shook the camera, one frame ago";
}

TEST(Player, ReviveAfterAnObstacleKeepsTheTrackExtensionCount) {
  EmptyTrack track;
  track.world.gm->StartGame();
  track.Volume("Obstacle", 4.0f);
  track.PassAt(4.0f, true);
  // Read after the break and before the revive, so the comparison covers the revive alone.
  const int ignoring = track.world.player->IgnorePipes();
  track.world.gm->Revive();
  EXPECT_EQ(track.world.player->IgnorePipes(), ignoring);
  EXPECT_TRUE(track.world.player->cutter->ActiveSelf());
  // PassAt pressed and nothing has released since, yet the revived cutter starts out rolling.
  EXPECT_FALSE(track.world.animator->GetBool("Cut"));
}

TEST(Player, TheRingModelFollowsTheSelectedSkin) {
  TrackWorld world;
  world.Begin();
  engine::SceneObject* model = world.player->cutter.Get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Name(), "ring_1");
  EXPECT_EQ(model->Parent(), &world.player->Owner());
  EXPECT_NE(model->Get<engine::SphereCollider>(), nullptr);
  // Choosing the skin already worn changes nothing; another one replaces the model.
  world.gm->UpdateRing();
  // The same pointer shows that the model was kept, not rebuilt under the same name. After the
  // next change of skin `model` is out of date and must not be used.
  EXPECT_EQ(world.player->cutter.Get(), model);
  platform::SettingsStore::Instance().SetString("ring_selected", "ring_2");
  world.gm->UpdateRing();
  world.Frame();
  ASSERT_TRUE(world.player->cutter);
  EXPECT_EQ(world.player->cutter->Name(), "ring_2");
  // Each ring model brings its own sphere collider, so a count of one means one model is left
  // under the player.
  EXPECT_EQ(world.player->Owner().GetAllInChildren<engine::SphereCollider>(true).size(), 1u)
      << "the old model is gone";
  // A skin the data does not ship is reported, and the first owned one takes its place.
  platform::SettingsStore::Instance().SetString("ring_selected", "ring_404");
  world.gm->UpdateRing();
  world.Frame();
  EXPECT_EQ(world.player->cutter->Name(), "ring_1");
  EXPECT_TRUE(world.log.Contains("ring_404", engine::LogLevel::Warning));
  // The fallback is written back to the store too, so the unknown name is not met again at the
  // next read.
  EXPECT_EQ(platform::SettingsStore::Instance().GetString("ring_selected", ""), "ring_1");
}

TEST(Player, TheRandomRingCanTakeEveryOwnedSkinTheFirstIncluded) {
  std::set<std::string> worn;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    TrackWorld world({.seed = seed});
    // Has to be stored before Load, because the ring is read straight after it, without a call to
    // UpdateRing.
    platform::SettingsStore::Instance().SetString("ring_selected", "ring_0_random");
    world.Load();
    worn.insert(world.player->cutter->Name());
  }
  // Comparing whole sets checks both directions: each owned skin came up at least once in the 30
  // seeds, and no other skin ever did.
  EXPECT_EQ(worn, (std::set<std::string>{"ring_0_random", "ring_1"})) << "ring_2 is not owned";
}

TEST(Player, SpeedUpIsNamedForAnimationEvents) {
  TrackWorld world;
  world.Begin();
  // The method is looked up by its name as text, so renaming it would still compile and only fail
  // here.
  ASSERT_TRUE(world.player->CallMethod("SpeedUp"));
  EXPECT_FLOAT_EQ(world.player->speed, 50.0f);
}

}  // namespace
