// A dynamic body that can touch nothing (no solid collider, no volume: a thrown prop, a petal, a
// shard) is moved by the world itself, outside Bullet's. Beside it, in the same program, raw
// Bullet steps the same body alone in a world of its own: the two agree bit for bit, in placement,
// velocities and sleep, at every step.

#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"

namespace {

using engine::Rigidbody;
using engine::SceneObject;
using engine::vec3;
using physics_test::kStep;

using Alone = physics_test::PhysicsScene;

// One body in a Bullet world of its own, set up as the layer sets up a dynamic body with no
// collider: unit mass, a small ball's inertia, the world's gravity or none.
struct BulletAlone {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btEmptyShape shape;
  btRigidBody body{btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &shape)};
  vec3 centre;

  BulletAlone(const SceneObject& object, const vec3& centreOfMass, bool gravity, const vec3& velocity,
              const vec3& spin)
      : centre(centreOfMass) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    const engine::quat turn = object.transform.Rotation();
    const vec3 at = object.transform.Position();
    const btTransform placement(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(at.x, at.y, at.z));
    body.setMassProps(1.0f, btVector3(1, 1, 1) * (0.4f * 1.0f * 0.25f));
    body.updateInertiaTensor();
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
    body.setWorldTransform(btTransform(placement.getRotation(),
                                       placement.getOrigin() + placement.getBasis() * Bt(centre)));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    world.addRigidBody(&body, 1, 0);
    if (gravity) {
      body.setGravity(world.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
    body.setLinearVelocity(Bt(velocity));
    body.setAngularVelocity(Bt(spin));
  }
  ~BulletAlone() { world.removeRigidBody(&body); }

  static btVector3 Bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
  static vec3 Vec(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
  void Step() { world.stepSimulation(kStep, 1, kStep); }
  // The object's placement: the body's, less its centre of mass.
  vec3 Position() const {
    const btTransform& t = body.getWorldTransform();
    return Vec(t.getOrigin() - t.getBasis() * Bt(centre));
  }
  // As a transform keeps it: normalised.
  engine::quat Rotation() const {
    btQuaternion turn;
    body.getWorldTransform().getBasis().getRotation(turn);
    return glm::normalize(engine::quat(turn.w(), turn.x(), turn.y(), turn.z()));
  }
};

TEST_F(Alone, ABodyThatCanTouchNothingMovesAsItDoesAloneInBulletsWorld) {
  struct Case {
    const char* name;
    bool gravity;
    vec3 velocity;
    vec3 spin;
    vec3 centre;  // of mass
    vec3 force;   // added at each of the first ten steps
    bool sleeps;  // slow enough for Bullet's sleep timer (two seconds)
  };
  const Case cases[] = {
      {"thrown prop", true, vec3(4, 9, -2), vec3(3, -7, 5), vec3(0, 1, 0), vec3(0), false},
      {"petal", false, vec3(1, 0.5f, 0), vec3(0, 2, 9), vec3(0), vec3(0), false},
      {"pushed", true, vec3(0, 2, 0), vec3(0.5f, 0, 0), vec3(0.2f, 0, 0), vec3(3, 0, -1), false},
      {"drifting to sleep", false, vec3(0.1f, 0, 0), vec3(0, 0.2f, 0), vec3(0), vec3(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& piece = scene->Create(c.name);
    piece.transform.SetPosition(vec3(0.3f, 20, 0.7f));
    piece.transform.SetRotation(engine::EulerToQuat(vec3(0, 35, 90)));
    auto& body = piece.Add<Rigidbody>();
    body.SetUseGravity(c.gravity);
    body.SetCenterOfMass(c.centre);
    body.SetVelocity(c.velocity);
    body.SetAngularVelocity(c.spin);
    BulletAlone bullet(piece, c.centre, c.gravity, c.velocity, c.spin);
    const int steps = c.sleeps ? 130 : 60;
    for (int step = 0; step < steps; ++step) {
      if (step < 10 && c.force != vec3(0)) {
        body.AddForce(c.force);
        bullet.body.applyCentralForce(BulletAlone::Bt(c.force));
      }
      Steps(1);
      bullet.Step();
      ASSERT_EQ(world.SimulatedCount(), 1u);
      ASSERT_EQ(world.BulletObjectCount(), 0u) << "moved outside Bullet's world";
      ASSERT_EQ(piece.transform.Position(), bullet.Position()) << "step " << step;
      ASSERT_EQ(piece.transform.Rotation(), bullet.Rotation()) << "step " << step;
      ASSERT_EQ(body.Velocity(), BulletAlone::Vec(bullet.body.getLinearVelocity())) << "step " << step;
      ASSERT_EQ(body.AngularVelocity(), BulletAlone::Vec(bullet.body.getAngularVelocity())) << "step " << step;
      ASSERT_EQ(world.AwakeCount(), bullet.body.isActive() ? 1u : 0u) << "step " << step;
    }
    EXPECT_EQ(world.AwakeCount(), c.sleeps ? 0u : 1u);
    piece.SetActive(false);
  }
}

}  // namespace
