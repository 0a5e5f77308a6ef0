// One physics step under the game's usual load, through engine/physics and through raw Bullet
// stepping the same bodies, in the same run. The load: a kinematic player moved every step, 300
// kinematic props standing in rings, 100 props thrown (dynamic, flying, relaunched every 2 s),
// 100 static boxes, 10 static triggers (401 bodies); and the same scaled to 1331 and 5331 bodies.
// Raw Bullet is set up as the layer sets it up, standing props and fixed objects asleep, with the
// layer's pool sizes (this load's pairs outgrow them, in both worlds alike). Prints:
//   physics_step_ratio_vs_bullet      median over rounds of (our step time / raw step time)
//   physics_step_ratio_vs_bullet_1331, _5331   the same with more bodies
//   physics_step_us, physics_bullet_step_us   median time of one step
//   physics_allocations_per_step      heap allocations in our steady-state steps, per step
//   physics_bullet_allocations_per_step   the same for raw Bullet, for reference

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "bench/CountingAllocator.h"

namespace {

using engine::vec3;

constexpr float kDt = 0.02f;
constexpr int kRelaunchEvery = 100;  // steps
constexpr float kPlayerSpeed = 10.0f;

// Where everything stands, shared by both worlds.
struct Layout {
  struct Box {
    vec3 position;
    vec3 size;
  };
  std::vector<Box> kinematicProps, thrownProps, statics, triggers;
  std::vector<vec3> launchVelocities;
  // `standingRings` rings of 10 standing props, `thrownRings` of 10 thrown ones.
  explicit Layout(int standingRings = 30, int thrownRings = 10) {
    for (int ring = 0; ring < standingRings; ++ring) {
      for (int k = 0; k < 10; ++k) {
        const float a = k * 0.6283185f;
        kinematicProps.push_back({vec3(std::cos(a) * 1.5f, ring * 3.0f, std::sin(a) * 1.5f), vec3(0.4f)});
      }
    }
    for (int ring = 0; ring < thrownRings; ++ring) {
      for (int k = 0; k < 10; ++k) {
        const float a = k * 0.6283185f + 0.3f;
        thrownProps.push_back({vec3(std::cos(a) * 1.5f, ring * 3.0f + 1.5f, std::sin(a) * 1.5f), vec3(0.4f)});
        launchVelocities.push_back(vec3(std::cos(a) * 6.0f, 3.0f, std::sin(a) * 6.0f));
        statics.push_back(
            {vec3(std::cos(a) * 3.5f, ring * 3.0f, std::sin(a) * 3.5f), vec3(0.5f, 3.0f, 0.5f)});
      }
    }
    for (int i = 0; i < 5; ++i) {
      // A pipe's entry, between rings; a prop line's volume, around its ring of props.
      triggers.push_back({vec3(0, i * 15.0f + 2.25f, 0), vec3(4.0f, 0.5f, 4.0f)});
      triggers.push_back({vec3(0, i * 6.0f, 0), vec3(4.0f, 0.5f, 4.0f)});
    }
  }
};

// --- raw Bullet, set up as engine/physics sets it up ---------------------------------------------

enum Group : int { kDynamic = 1, kStatic = 2, kKinematic = 4, kStaticTrigger = 32, kBodyTrigger = 64 };
constexpr int kAll = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;

btDefaultCollisionConstructionInfo LayerPoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = engine::PhysicsWorld::kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = engine::PhysicsWorld::kContactPoolSize;
  return info;
}

struct RawWorld {
  btDefaultCollisionConfiguration configuration{LayerPoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> thrown;
  btRigidBody* player = nullptr;
  std::vector<btTransform> readBack;
  float playerY = 0.0f;

  btBoxShape* Shape(const vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    return static_cast<btBoxShape*>(shapes.back().get());
  }
  btRigidBody* Body(const vec3& position, const vec3& size, bool kinematic) {
    btCollisionShape* shape = Shape(size);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : 1.0f, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(position.x, position.y, position.z));
    auto body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Standing: asleep from the start (the player is woken in every step it moves in).
      world.addRigidBody(body.get(), kKinematic, kDynamic | kStaticTrigger | kBodyTrigger);
      body->forceActivationState(ISLAND_SLEEPING);
    } else {
      world.addRigidBody(body.get(), kDynamic, kAll);
    }
    btRigidBody* raw = body.get();
    objects.push_back(std::move(body));
    return raw;
  }
  void Fixed(const vec3& position, const vec3& size, bool trigger) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(Shape(size));
    object->getWorldTransform().setOrigin(btVector3(position.x, position.y, position.z));
    if (trigger) {
      object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(object.get(), kStaticTrigger, kDynamic | kKinematic | kBodyTrigger);
    } else {
      world.addCollisionObject(object.get(), kStatic, kDynamic | kBodyTrigger);
    }
    object->forceActivationState(ISLAND_SLEEPING);  // its bounds were worked out as it was added
    objects.push_back(std::move(object));
  }

  explicit RawWorld(const Layout& layout) {
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    player = Body(vec3(0), vec3(1), true);
    for (const auto& box : layout.kinematicProps) Body(box.position, box.size, true);
    for (const auto& box : layout.thrownProps) thrown.push_back(Body(box.position, box.size, false));
    for (const auto& box : layout.statics) Fixed(box.position, box.size, false);
    for (const auto& box : layout.triggers) Fixed(box.position, box.size, true);
    readBack.resize(thrown.size());
    Relaunch(layout);
  }
  ~RawWorld() {
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }
  void Relaunch(const Layout& layout) {
    for (std::size_t i = 0; i < thrown.size(); ++i) {
      const vec3& p = layout.thrownProps[i].position;
      const vec3& v = layout.launchVelocities[i];
      thrown[i]->activate(true);
      thrown[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      thrown[i]->setInterpolationWorldTransform(thrown[i]->getWorldTransform());
      thrown[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
      thrown[i]->setAngularVelocity(btVector3(v.z, 0, -v.x));
    }
    playerY = 0.0f;
    player->setWorldTransform(btTransform::getIdentity());
    player->setInterpolationWorldTransform(btTransform::getIdentity());
  }
  // What a game does around a raw step: move the kinematic player, step, read the thrown props.
  void Step() {
    playerY += kPlayerSpeed * kDt;
    player->getWorldTransform().setOrigin(btVector3(0, playerY, 0));
    player->activate(true);
    world.stepSimulation(kDt, 1, kDt);
    player->forceActivationState(ISLAND_SLEEPING);
    for (std::size_t i = 0; i < thrown.size(); ++i) readBack[i] = thrown[i]->getWorldTransform();
  }
};

// --- the same through engine/physics --------------------------------------------------------------

struct LayerWorld {
  engine::PhysicsWorld physics;
  engine::Runtime runtime;
  engine::Rigidbody* player = nullptr;
  std::vector<engine::Rigidbody*> thrown;

  explicit LayerWorld(const Layout& layout) {
    runtime.AddSystem(physics);
    runtime.StartScene([&](engine::Scene& s) {
      engine::SceneObject& playerObject = s.Create("Player");
      player = &playerObject.Add<engine::Rigidbody>();
      player->SetKinematic(true);
      playerObject.Add<engine::BoxCollider>(vec3(1));
      engine::SceneObject& pool = s.Create("Pool");
      auto prop = [&](const Layout::Box& box, bool kinematic) {
        engine::SceneObject& object = pool.AddChild("Prop");
        object.transform.SetPosition(box.position);
        auto& body = object.Add<engine::Rigidbody>();
        body.SetKinematic(kinematic);
        object.Add<engine::BoxCollider>(box.size);
        return &body;
      };
      for (const auto& box : layout.kinematicProps) prop(box, true);
      for (const auto& box : layout.thrownProps) thrown.push_back(prop(box, false));
      engine::SceneObject& track = s.Create("Track");
      for (const auto& box : layout.statics) {
        engine::SceneObject& object = track.AddChild("Wall");
        object.transform.SetPosition(box.position);
        object.Add<engine::BoxCollider>(box.size);
      }
      for (const auto& box : layout.triggers) {
        engine::SceneObject& object = track.AddChild("Pipe");
        object.transform.SetPosition(box.position);
        object.Add<engine::BoxCollider>(box.size, true);
      }
    });
    Relaunch(layout);
  }
  void Relaunch(const Layout& layout) {
    for (std::size_t i = 0; i < thrown.size(); ++i) {
      const vec3& v = layout.launchVelocities[i];
      thrown[i]->SetPosition(layout.thrownProps[i].position);
      thrown[i]->SetRotation(engine::quat(1, 0, 0, 0));
      thrown[i]->SetVelocity(v);
      thrown[i]->SetAngularVelocity(vec3(v.z, 0, -v.x));
    }
    player->SetPosition(vec3(0));
  }
  // The player's fixed-step hook and the physics step, as the runtime runs them.
  void Step() {
    player->MovePosition(player->Position() + vec3(0, kPlayerSpeed * kDt, 0));
    physics.FixedStep(kDt);
  }
};

struct Worlds {
  explicit Worlds(Layout shape = Layout()) : layout(std::move(shape)) {}
  engine::LogCapture quiet;
  Layout layout;
  RawWorld raw{layout};
  LayerWorld layer{layout};
  long long steps = 0;
  // Both worlds always stand at the same step, so both measure the same state of the flight.
  void BeforeStep() {
    if (steps > 0 && steps % kRelaunchEvery == 0) {
      raw.Relaunch(layout);
      layer.Relaunch(layout);
    }
  }
};

Worlds* worlds = nullptr;

void BM_LayerStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    worlds->BeforeStep();
    worlds->raw.Step();  // keep the raw world in step, untimed
    state.ResumeTiming();
    worlds->layer.Step();
    ++worlds->steps;
  }
}
BENCHMARK(BM_LayerStep)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    worlds->BeforeStep();
    worlds->layer.Step();
    state.ResumeTiming();
    worlds->raw.Step();
    ++worlds->steps;
  }
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Rounds {
  double ratio = 0, layerUs = 0, rawUs = 0;
  unsigned long long layerAllocations = 0, rawAllocations = 0, quietAllocations = 0;
  long long countedSteps = 0, quietSteps = 0;
};

// Rounds of a relaunch cycle each, alternating which world goes first; the median ratio over
// rounds shrugs off a busy moment of the shared machine.
Rounds Measure(Worlds& w, int rounds) {
  using Clock = std::chrono::steady_clock;
  while (w.steps % kRelaunchEvery != 0) {
    w.BeforeStep();
    w.raw.Step();
    w.layer.Step();
    ++w.steps;
  }
  Rounds out;
  std::vector<double> ratios, layerTimes, rawTimes;
  for (int round = 0; round < rounds + 1; ++round) {  // round 0 warms up
    double layerSeconds = 0, rawSeconds = 0;
    unsigned long long layerAllocs = 0, rawAllocs = 0;
    for (int i = 0; i < kRelaunchEvery; ++i) {
      w.BeforeStep();
      for (int which = 0; which < 2; ++which) {
        const bool layerNow = (which == 0) == (round % 2 == 0);
        const unsigned long long before = allocations;
        const std::uint64_t contactsBefore = w.layer.physics.ContactCount();
        const auto start = Clock::now();
        if (layerNow) {
          w.layer.Step();
        } else {
          w.raw.Step();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        (layerNow ? layerSeconds : rawSeconds) += seconds;
        (layerNow ? layerAllocs : rawAllocs) += allocations - before;
        if (layerNow && round > 0 && w.layer.physics.ContactCount() == contactsBefore) {
          out.quietAllocations += allocations - before;
          ++out.quietSteps;
        }
      }
      ++w.steps;
    }
    if (round == 0) continue;
    ratios.push_back(layerSeconds / rawSeconds);
    layerTimes.push_back(layerSeconds / kRelaunchEvery * 1e6);
    rawTimes.push_back(rawSeconds / kRelaunchEvery * 1e6);
    out.layerAllocations += layerAllocs;
    out.rawAllocations += rawAllocs;
    out.countedSteps += kRelaunchEvery;
  }
  out.ratio = Median(ratios);
  out.layerUs = Median(layerTimes);
  out.rawUs = Median(rawTimes);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  worlds = new Worlds();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  Worlds& w = *worlds;
  const Rounds r = Measure(w, 31);
  std::printf("physics_step_ratio_vs_bullet: %.3f\n", r.ratio);
  std::printf("physics_step_us: %.1f\n", r.layerUs);
  std::printf("physics_bullet_step_us: %.1f\n", r.rawUs);
  // Steady state: steps that dispatch no contact (a contact's delivery is the scene's business).
  std::printf("physics_allocations_per_step: %.2f\n",
              static_cast<double>(r.quietAllocations) / static_cast<double>(r.quietSteps));
  std::printf("physics_allocations_per_step_all: %.2f\n",
              static_cast<double>(r.layerAllocations) / static_cast<double>(r.countedSteps));
  std::printf(
      "physics_contact_steps_percent: %.1f\n",
      100.0 * static_cast<double>(r.countedSteps - r.quietSteps) / static_cast<double>(r.countedSteps));
  std::printf("physics_bullet_allocations_per_step: %.2f\n",
              static_cast<double>(r.rawAllocations) / static_cast<double>(r.countedSteps));
  std::printf("physics_bodies: %zu\n", w.layer.physics.BodyCount());
  std::printf("physics_colliders: %zu\n", w.layer.physics.ColliderCount());
  delete worlds;
  std::fflush(stdout);

  // More of the same: 1 + 1000 + 330 and 1 + 4000 + 1330 bodies.
  const struct { int standing, thrown, rounds; } larger[] = {{100, 33, 15}, {400, 133, 7}};
  for (const auto& size : larger) {
    auto bigger = std::make_unique<Worlds>(Layout(size.standing, size.thrown));
    const Rounds big = Measure(*bigger, size.rounds);
    const std::size_t bodies = bigger->layer.physics.BodyCount();
    std::printf("physics_step_ratio_vs_bullet_%zu: %.3f\n", bodies, big.ratio);
    std::printf("physics_step_us_%zu: %.1f\n", bodies, big.layerUs);
    std::fflush(stdout);
  }
  return 0;
}
