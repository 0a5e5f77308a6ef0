// The camera rig: following at a mirrored offset until the run ends, and the decaying shake.

#include "engine/render/Camera.h"
#include "game/track/CameraFollow.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::GameState;
using harness::TrackWorld;
using spinward::CameraFollow;
using spinward::CameraShake;

TEST(CameraFollow, StandsAtTheMirrorImageThroughTheTargetAndFreezesAtGameOver) {
  TrackWorld world;
  world.Begin();
  // Added to a live scene a component is created at once: set it up on an inactive object.
  engine::SceneObject& rig2 = world.runtime.ActiveScene().Create("Rig 2");
  // The offset is worked out at creation, so the position and the target must be in place before
  // the object becomes active. On an active object, Add would create the component with no target.
  rig2.SetActive(false);
  rig2.transform.SetPosition(engine::vec3(0, -4, -10));
  rig2.Add<CameraFollow>().target = &world.player->Owner();
  const engine::vec3 target = world.player->Owner().transform.Position();
  rig2.SetActive(true);
  // The offset runs from the rig to the target and is then added to the target, so the rig lands
  // on the far side. With a target at the origin, a rig set up at (0, -4, -10) would follow from
  // (0, 4, 10).
  EXPECT_EQ(rig2.Get<CameraFollow>()->offset, target - engine::vec3(0, -4, -10));
  world.Frame();
  // Read again after the frame, since the rig has to match where the target stands now.
  const engine::vec3 moved = world.player->Owner().transform.Position();
  EXPECT_EQ(rig2.transform.Position(), moved + (target - engine::vec3(0, -4, -10)));
  world.gm->StartGame();
  world.gm->GameOver(false);
  const engine::vec3 frozen = rig2.transform.Position();
  world.Frame(5);
  EXPECT_EQ(rig2.transform.Position(), frozen);
}

// The object is active, so Add creates the component at once, before a target could be set. It
// then switches itself off, which is why three frames still give one report.
TEST(CameraFollow, WithoutTargetItReportsOnceAndDoesNothing) {
  TrackWorld world;
  world.Begin();
  engine::SceneObject& rig = world.runtime.ActiveScene().Create("Rig");
  rig.transform.SetPosition(engine::vec3(1, 2, 3));
  auto& follow = rig.Add<CameraFollow>();
  world.Frame(3);
  EXPECT_EQ(world.log.Count("[CameraFollow] Target not assigned!"), 1);
  EXPECT_FALSE(follow.Enabled());
  EXPECT_EQ(rig.transform.Position(), engine::vec3(1, 2, 3));
}

struct Shake : ::testing::Test {
  TrackWorld world;
  CameraShake* shake = nullptr;
  engine::SceneObject* camera = nullptr;
  Shake() {
    world.Begin();
    shake = world.shake;
    camera = world.camera;
  }
};

TEST_F(Shake, ShakesAroundTheRestingPlaceWithFadingAmplitudeThenRests) {
  // With a factor of 1 the remaining time falls by exactly the frame time, so 0.1 s lasts 0.1 /
  // 0.02 = 5 frames.
  shake->decreaseFactor = 1.0f;
  shake->Shake(0.1f);  // five frames of 0.02 s
  for (int frame = 0; frame < 5; ++frame) {
    // Taken before the frame, because the frame's amplitude comes from the time left at its start.
    const float remaining = shake->shakeDuration;
    const engine::vec3 before = camera->transform.LocalPosition();
    world.Frame();
    // A step of 0.3 towards a goal within amount * remaining of the resting place.
    const float reach = glm::length(before - shake->originalPos) + 0.3f * 0.7f * remaining + 1e-5f;
    EXPECT_LE(glm::length(camera->transform.LocalPosition() - shake->originalPos), reach);
    EXPECT_NEAR(shake->shakeDuration, remaining - 0.02f, 1e-6f);
  }
  EXPECT_NE(camera->transform.LocalPosition(), shake->originalPos) << "the last shaking frame still moves";
  // The node is put back only by the frame after the last shaking one, and then exactly, not by
  // easing.
  world.Frame();
  EXPECT_EQ(camera->transform.LocalPosition(), shake->originalPos);
  EXPECT_EQ(shake->shakeDuration, 0.0f);
}

TEST_F(Shake, ANewShakeReplacesTheRestAndZeroOrLessEndsIt) {
  for (float duration : {0.0f, -1.0f}) {
    shake->Shake(1.0f);
    world.Frame(3);
    shake->Shake(duration);
    // Shake stores the value as given, even a negative one. The next frame treats anything at or
    // below zero as finished, moves the node back and sets the time to 0.
    EXPECT_EQ(shake->shakeDuration, duration);
    world.Frame();
    EXPECT_EQ(camera->transform.LocalPosition(), shake->originalPos);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
  }
}

// While idle the component writes the resting place every frame, so another script cannot move
// this node for longer than that. To move the camera, move a parent of the node.
TEST_F(Shake, IdleItUndoesAnyOtherMoveOfTheNode) {
  camera->transform.SetLocalPosition(engine::vec3(5, 5, 5));
  world.Frame();
  EXPECT_EQ(camera->transform.LocalPosition(), shake->originalPos);
}

TEST(CameraShakeSetup, WithoutANodeItWarnsAndShakesTheMainCamera) {
  engine::LogCapture log;
  engine::Runtime runtime;
  CameraShake* shake = nullptr;
  engine::SceneObject* camera = nullptr;
  runtime.StartScene([&](engine::Scene& scene) {
    // Created before the camera, so the search for the main camera must not depend on the order in
    // which the scene's objects are made.
    shake = &scene.Create("Shake").Add<CameraShake>();
    camera = &scene.Create("Main Camera");
    camera->transform.SetLocalPosition(engine::vec3(0, 3, -8));
    camera->Add<engine::Camera>();
  });
  EXPECT_TRUE(
      log.Contains("[CameraShake] camTransform no assigned! Will be taken the MainCamera's transform.",
                   engine::LogLevel::Warning));
  runtime.Step(0.02f);
  EXPECT_EQ(shake->camTransform.Get(), camera);
  shake->Shake(0.5f);
  runtime.Step(0.02f);
  EXPECT_NE(camera->transform.LocalPosition(), engine::vec3(0, 3, -8));
}

}  // namespace
