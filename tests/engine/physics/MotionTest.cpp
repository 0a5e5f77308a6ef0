// Bodies moving: move-position, falling, switching between kinematic and dynamic, run-to-run
// determinism, and bad set-ups that log and fall back.

#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

namespace {

using engine::BoxCollider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::vec3;
using physics_test::kStep;
using physics_test::PhysicsScene;

using Motion = PhysicsScene;

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(Motion, MovePositionReachesItsTargetEveryStep) {
  // The player's set-up: a kinematic body under a moved parent, a child collider.
  SceneObject& track = scene->Create("Track");
  track.transform.SetPosition(vec3(1, 2, 3));
  SceneObject& player = track.AddChild("Player");
  auto& body = Kinematic(player);
  player.AddChild("Cutter").Add<SphereCollider>(0.5f);
  for (int step = 1; step <= 30; ++step) {
    const vec3 target = body.Position() + vec3(0, 0.2f, 0);
    body.MovePosition(target);
    EXPECT_EQ(body.Position(), player.transform.Position()) << "moves only in the step";
    Steps(1);
    ExpectNear(body.Position(), target, 1e-4f);
  }
  ExpectNear(player.transform.Position(), vec3(1, 8, 3), 1e-3f);
}

TEST_F(Motion, KinematicBodyPushesWhatItMovesInto) {
  SceneObject& pusher = Make("Pusher", vec3(0, 0, 0));
  auto& body = Kinematic(pusher);
  pusher.Add<BoxCollider>(vec3(1, 1, 1));
  SceneObject& crate = Make("Crate", vec3(1.2f, 0, 0));
  crate.Add<Rigidbody>().SetUseGravity(false);
  crate.Add<BoxCollider>(vec3(1, 1, 1));
  for (int i = 0; i < 20; ++i) {
    body.MovePosition(body.Position() + vec3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(crate.transform.Position().x, 2.5f);
}

TEST_F(Motion, FallingBodyFollowsGravity) {
  SceneObject& ball = Make("Ball", vec3(0, 100, 0));
  auto& body = ball.Add<Rigidbody>();
  ball.Add<SphereCollider>(0.5f);
  constexpr int kSteps = 50;
  Steps(kSteps);
  const float t = kSteps * kStep;
  // Semi-implicit Euler trails the exact fall by g * dt * t / 2 (about 0.1 here).
  const float exact = 100.0f - 0.5f * 9.81f * t * t;
  EXPECT_NEAR(ball.transform.Position().y, exact, 0.11f);
  EXPECT_NEAR(body.Velocity().y, -9.81f * t, 1e-3f);
  EXPECT_EQ(ball.transform.Position().x, 0.0f);
}

TEST_F(Motion, GravityFlagAndWorldGravity) {
  struct Case {
    const char* name;
    bool useGravity;
    vec3 worldGravity;
    float expectedVelocityY;  // after 10 steps
  };
  const Case cases[] = {
      {"default gravity", true, vec3(0, -9.81f, 0), -1.962f},
      {"gravity off", false, vec3(0, -9.81f, 0), 0.0f},
      {"world gravity changed", true, vec3(0, -2, 0), -0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.SetGravity(c.worldGravity);
    SceneObject& piece = Make(c.name, vec3(0, 0, 0));
    auto& body = piece.Add<Rigidbody>();
    body.SetUseGravity(c.useGravity);
    Steps(10);
    EXPECT_NEAR(body.Velocity().y, c.expectedVelocityY, 1e-3f);
    piece.SetActive(false);
  }
}

TEST_F(Motion, KinematicToDynamicFliesWithTheVelocityGiven) {
  SceneObject& prop = Make("Prop", vec3(0, 10, 0));
  auto& body = Kinematic(prop);
  body.SetUseGravity(false);
  prop.Add<BoxCollider>(vec3(0.5f, 0.5f, 0.5f));
  body.SetVelocity(vec3(5, 0, 0));  // a kinematic body is moved by code only
  Steps(5);
  ExpectNear(prop.transform.Position(), vec3(0, 10, 0), 1e-6f);

  body.SetKinematic(false);
  body.SetVelocity(vec3(3, 4, 0));
  body.SetAngularVelocity(vec3(0, 0, 2));
  Steps(10);
  ExpectNear(prop.transform.Position(), vec3(0.6f, 10.8f, 0), 1e-3f);
  ExpectNear(body.Velocity(), vec3(3, 4, 0), 1e-3f);
  EXPECT_NEAR(body.AngularVelocity().z, 2.0f, 1e-3f);

  // And back: kinematic again, it stays where it is.
  body.SetKinematic(true);
  const vec3 held = prop.transform.Position();
  Steps(5);
  ExpectNear(prop.transform.Position(), held, 1e-6f);
}

// A dynamic body that can touch nothing (no solid collider, no volume), without gravity and at rest,
// has nothing to work out: it sleeps after its first step instead of after Bullet's two seconds (a
// flower's petals waiting on the track). Anything that moves it wakes it.
TEST_F(Motion, AStillBodyThatCanTouchNothingSleepsAtOnceAndWakesWhenMoved) {
  struct Case {
    const char* name;
    bool gravity;
    bool solid;
    vec3 velocity;
    bool sleeps;
  };
  const Case cases[] = {
      {"alone, no gravity, still", false, false, vec3(0), true},
      {"with gravity", true, false, vec3(0), false},
      {"with a solid collider", false, true, vec3(0), false},
      {"moving", false, false, vec3(0, 0, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& piece = Make(c.name, vec3(0, 0, 0));
    auto& body = piece.Add<Rigidbody>();
    body.SetUseGravity(c.gravity);
    if (c.solid) piece.Add<BoxCollider>(vec3(1, 1, 1));
    body.SetVelocity(c.velocity);
    Steps(2);
    EXPECT_EQ(world.AwakeCount(), c.sleeps ? 0u : 1u);
    piece.SetActive(false);
  }

  SceneObject& petal = Make("Petal", vec3(1, 2, 3));
  auto& body = petal.Add<Rigidbody>();
  body.SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(world.AwakeCount(), 0u);
  EXPECT_EQ(petal.transform.Position(), vec3(1, 2, 3)) << "asleep where it was put";
  body.SetVelocity(vec3(0, 0, 5));
  Steps(10);
  ExpectNear(petal.transform.Position(), vec3(1, 2, 4), 1e-3f);
  body.SetVelocity(vec3(0));
  Steps(1);
  petal.transform.SetPosition(vec3(7, 7, 7));  // a teleport of a sleeper
  Steps(1);
  EXPECT_EQ(petal.transform.Position(), vec3(7, 7, 7));
  EXPECT_EQ(world.AwakeCount(), 0u);
  body.SetUseGravity(true);
  Steps(10);
  EXPECT_LT(petal.transform.Position().y, 6.9f) << "falls once gravity is on";
  EXPECT_EQ(world.AwakeCount(), 1u);
}

// The game's standing props: a kinematic body and a mesh, no collider. Bullet's world is spared
// them (there is nothing for them to push or report), yet they behave as any kinematic body.
TEST_F(Motion, AKinematicBodyWithNothingToTouchStaysOutOfBulletUntilItCan) {
  SceneObject& prop = Make("Prop", vec3(0, 10, 0));
  auto& body = Kinematic(prop);
  body.SetUseGravity(false);
  body.SetCenterOfMass(vec3(0, 1, 0));
  SceneObject& other = Make("Other", vec3(5, 0, 0));
  auto& moved = Kinematic(other);
  Steps(2);
  EXPECT_EQ(world.BodyCount(), 2u);
  EXPECT_EQ(world.SimulatedCount(), 0u);

  // Moved by code, it is at its targets after the step, as in Bullet.
  moved.MovePosition(vec3(5, 1, 0));
  moved.MoveRotation(engine::EulerToQuat(vec3(0, 90, 0)));
  EXPECT_EQ(other.transform.Position(), vec3(5, 0, 0)) << "moves only in the step";
  Steps(1);
  ExpectNear(other.transform.Position(), vec3(5, 1, 0), 1e-6f);
  ExpectNear(other.transform.EulerAngles(), vec3(0, 90, 0), 1e-3f);

  // Cut where it stood since it joined: dynamic, it is simulated from there and flies with the
  // velocity given (outside Bullet's world still: it touches nothing).
  body.SetKinematic(false);
  body.SetVelocity(vec3(3, 4, 0));
  Steps(10);
  EXPECT_EQ(world.SimulatedCount(), 1u);
  EXPECT_EQ(world.BulletObjectCount(), 0u);
  ExpectNear(prop.transform.Position(), vec3(0.6f, 10.8f, 0), 1e-3f);
  body.SetKinematic(true);
  const vec3 held = prop.transform.Position();
  Steps(3);
  ExpectNear(prop.transform.Position(), held, 1e-6f);

  // A collider makes it something to touch: in Bullet's world, and met by a volume.
  prop.SetActive(false);
  prop.SetActive(true);
  Steps(1);
  EXPECT_EQ(world.SimulatedCount(), 0u) << "back out once it has nothing to touch again";
  Make("Pipe", held).Add<BoxCollider>(vec3(2, 2, 2), true);
  prop.Add<BoxCollider>(vec3(0.5f, 0.5f, 0.5f));
  Steps(1);
  EXPECT_EQ(world.SimulatedCount(), 2u);
  EXPECT_EQ(contacts, (physics_test::Contacts{"Pipe<-Prop", "Prop<-Pipe"}));
}

TEST_F(Motion, InactivePropKeepsSettingsForWhenItJoins) {
  // The pool's way: set up while inactive, activate, then let go.
  SceneObject& prop = Make("Prop", vec3(0, 0, 0));
  auto& body = Kinematic(prop);
  prop.Add<BoxCollider>(vec3(1, 1, 1));
  prop.SetActive(false);
  body.SetCenterOfMass(vec3(0, 1, 0));
  prop.transform.SetPosition(vec3(5, 5, 5));
  prop.SetActive(true);
  body.SetKinematic(false);
  body.SetUseGravity(false);
  body.SetVelocity(vec3(0, 0, 1));
  Steps(10);
  ExpectNear(prop.transform.Position(), vec3(5, 5, 5.2f), 1e-3f);
}

TEST_F(Motion, ABodyReusingTheWorldsPlaceOfAnotherStartsAfresh) {
  // A leaves with a force still pending on it, gone for good or only deactivated (a pooled prop);
  // B, joining next, takes over A's kept Bullet body. Both start afresh, and so does A coming back.
  float x = 0;
  for (bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "deactivated");
    SceneObject& a = Make("A", vec3(x, 0, 0));
    auto& first = a.Add<Rigidbody>();
    first.SetUseGravity(false);
    a.Add<BoxCollider>(vec3(1, 1, 1));
    Steps(2);
    first.AddForce(vec3(0, 0, 5000));
    if (destroyed) {
      engine::Destroy(a);
      runtime.Step(0.0f);
    } else {
      a.SetActive(false);
    }
    EXPECT_EQ(world.BodyCount(), 0u);

    SceneObject& b = Make("B", vec3(x + 10, 0, 0));
    auto& second = b.Add<Rigidbody>();
    second.SetUseGravity(false);
    b.Add<BoxCollider>(vec3(1, 1, 1));
    EXPECT_EQ(world.BodyCount(), 1u);
    Steps(10);
    ExpectNear(b.transform.Position(), vec3(x + 10, 0, 0), 1e-6f);
    ExpectNear(second.Velocity(), vec3(0), 1e-6f);
    if (!destroyed) {
      a.SetActive(true);
      Steps(10);
      ExpectNear(a.transform.Position(), vec3(x, 0, 0), 1e-6f);
      ExpectNear(first.Velocity(), vec3(0), 1e-6f);
      engine::Destroy(a);
    }
    engine::Destroy(b);
    runtime.Step(0.0f);
    x += 100;
  }
}

TEST_F(Motion, ABodyJustJoinedTakesAnImpulseAtOnce) {
  // Bodies are rebuilt once before the next step; what Bullet holds is brought up to date first.
  SceneObject& ball = Make("Ball", vec3(0, 0, 0));
  auto& body = ball.Add<Rigidbody>();
  body.SetUseGravity(false);
  body.SetMass(2.0f);
  ball.Add<SphereCollider>(0.5f);
  body.AddImpulse(vec3(0, 0, 4));
  EXPECT_NEAR(body.Velocity().z, 2.0f, 1e-4f) << "an impulse of 4 on a mass of 2";
  Steps(10);
  EXPECT_NEAR(ball.transform.Position().z, 0.4f, 1e-3f);
}

TEST_F(Motion, CentreOfMassShiftsTheTurnNotThePlacement) {
  // A body spinning about its centre of mass one unit above its origin: the origin circles it.
  SceneObject& prop = Make("Prop", vec3(0, 0, 0));
  auto& body = prop.Add<Rigidbody>();
  body.SetUseGravity(false);
  prop.Add<BoxCollider>(vec3(1, 1, 1));
  body.SetCenterOfMass(vec3(0, 1, 0));
  ExpectNear(prop.transform.Position(), vec3(0, 0, 0), 1e-6f);
  body.SetAngularVelocity(vec3(0, 0, 3.14159265f));  // half a turn a second about z
  Steps(50);
  ExpectNear(prop.transform.Position(), vec3(0, 2, 0), 2e-2f);
}

// A stack of everything the game does: a moving kinematic cutter, triggers, props thrown.
std::uint64_t RunAndHash() {
  engine::LogCapture log;
  engine::PhysicsWorld world;
  engine::Runtime runtime;
  runtime.AddSystem(world);
  std::vector<SceneObject*> objects;
  Rigidbody* cutter = nullptr;
  std::vector<Rigidbody*> props;
  runtime.StartScene([&](engine::Scene& s) {
    SceneObject& player = s.Create("Player");
    cutter = &player.Add<Rigidbody>();
    cutter->SetKinematic(true);
    player.Add<BoxCollider>(vec3(1, 1, 1));
    objects.push_back(&player);
    for (int i = 0; i < 40; ++i) {
      SceneObject& prop = s.Create("Prop");
      prop.transform.SetPosition(vec3(std::cos(i * 0.7f) * 2, 2 + i * 0.1f, std::sin(i * 0.7f) * 2));
      props.push_back(&prop.Add<Rigidbody>());
      props.back()->SetKinematic(true);
      prop.Add<BoxCollider>(vec3(0.6f, 0.6f, 0.6f));
      objects.push_back(&prop);
    }
    s.Create("Line").Add<BoxCollider>(vec3(6, 1, 6), true).Owner().transform.SetPosition(vec3(0, 2, 0));
  });
  for (int step = 0; step < 150; ++step) {
    cutter->MovePosition(cutter->Position() + vec3(0, 0.2f, 0));
    if (step == 10) {
      for (Rigidbody* prop : props) {
        prop->SetKinematic(false);
        const vec3 out = prop->Position() - vec3(0, 2, 0);
        prop->SetVelocity(out * 3.0f);
        prop->SetAngularVelocity(out);
      }
    }
    runtime.Step(kStep);
  }
  std::uint64_t hash = 1469598103934665603ull;
  for (SceneObject* object : objects) {
    const vec3 p = object->transform.Position();
    const engine::quat q = object->transform.Rotation();
    const float values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    for (float value : values) {
      std::uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  return hash;
}

TEST(Determinism, TwoIdenticalRunsEndInTheSameState) {
  EXPECT_EQ(RunAndHash(), RunAndHash());
}

TEST_F(Motion, BadSetUpLogsAndFallsBack) {
  SceneObject& box = Make("Crate", vec3(0, 0, 0));
  box.Add<BoxCollider>(vec3(-2, 1, 1));
  EXPECT_TRUE(log.Contains("BoxCollider on 'Crate'", engine::LogLevel::Error));
  SceneObject& ball = Make("Ball", vec3(10, 0, 0));
  ball.Add<SphereCollider>(-1.0f);
  EXPECT_TRUE(log.Contains("SphereCollider on 'Ball'", engine::LogLevel::Error));
  SceneObject& heavy = Make("Heavy", vec3(20, 0, 0));
  auto& body = heavy.Add<Rigidbody>();
  body.SetMass(-3);
  EXPECT_TRUE(log.Contains("Rigidbody on 'Heavy': mass", engine::LogLevel::Error));
  EXPECT_EQ(body.Mass(), 1.0f);
  Steps(5);
  EXPECT_LT(heavy.transform.Position().y, 0.0f);
  EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(NoWorld, BodiesLogOnceAndMovePositionStillMoves) {
  engine::LogCapture log;
  engine::Runtime runtime;
  Rigidbody* body = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    SceneObject& player = s.Create("Lonely Player");
    body = &player.Add<Rigidbody>();
    player.Add<BoxCollider>();
  });
  body->MovePosition(vec3(0, 1, 0));
  runtime.Step(kStep);
  EXPECT_EQ(body->Position(), vec3(0, 1, 0));
  EXPECT_FALSE(body->InWorld());
  // Logged once per program run, so an earlier test may already have logged it.
  EXPECT_LE(log.Count("no PhysicsWorld"), 1);
}

}  // namespace
