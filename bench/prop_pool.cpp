// Lending props from the prop pool and taking them back, against making and destroying a prop per
// use (what the pool saves), in the same run. One cycle lends and returns the props of one segment
// (4 lines of 24 props). Prints:
//   prop_pool_cycle_us                median time of one pooled cycle
//   prop_instantiate_cycle_us         median time of the same cycle with a new prop per use
//   prop_pool_speedup_vs_instantiate  median over rounds of (instantiate time / pooled time)
//   prop_pool_allocations_per_cycle   heap allocations of a steady-state pooled cycle (the props'
//                                     bodies leaving and re-entering the physics world)
//   prop_pool_bookkeeping_allocations_per_cycle   the same for props without body or collider: the
//                                     pool's own lending and returning, each prop moved under another
//                                     object while lent (ReturnProp puts it back under the pool)
// The props are the game's: a kinematic body (and a mesh), no collider. A cycle lends and returns
// between two physics steps, so the bodies are never built (that waits for the next step). In the
// game a lent prop stays for many steps; the stepped figures take one physics step while the props
// are out, in both ways. Each cycle lays its props above the last cycle's, as the track climbs, so
// a prop lent again goes somewhere new:
//   prop_pool_stepped_cycle_us, prop_instantiate_stepped_cycle_us, prop_pool_stepped_speedup_vs_instantiate,
//   prop_pool_stepped_allocations_per_cycle
// and the same with a solid box collider on each prop, whose bodies go into Bullet's world (a
// kinematic body with nothing to touch stays out of it):
//   prop_pool_solid_stepped_cycle_us, prop_instantiate_solid_stepped_cycle_us,
//   prop_pool_solid_stepped_speedup_vs_instantiate

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/track/PipeGenerator.h"
#include "game/track/PropPool.h"

#include "bench/CountingAllocator.h"

namespace {

constexpr int kPropsPerCycle = 4 * 24;

struct World {
  engine::LogCapture log;  // the generator finds no skin files here; that is fine
  engine::PhysicsWorld physics;
  engine::Runtime runtime;
  std::shared_ptr<engine::Template> prop = std::make_shared<engine::Template>("Prop");
  spinward::PropPool* pool = nullptr;
  engine::SceneObject* holder = nullptr;  // where the bookkeeping cycle moves lent props
  std::vector<engine::SceneObject*> lent;

  enum class Props { kBare, kGame, kSolid };
  explicit World(Props props) {
    if (props != Props::kBare) prop->Root().Add<engine::Rigidbody>().SetKinematic(true);
    if (props == Props::kSolid) prop->Root().Add<engine::BoxCollider>(engine::vec3(0.3f, 0.6f, 0.3f));
    runtime.AddSystem(physics);
    runtime.StartScene([&](engine::Scene& scene) {
      scene.Create("Generator").Add<spinward::PipeGenerator>();
      pool = &scene.Create("Pool").Add<spinward::PropPool>();
      holder = &scene.Create("Holder");
    });
    spinward::PipeGenerator::Instance()->selectedProps = {prop};
    lent.reserve(kPropsPerCycle);
  }

  // Each cycle lays its segment above the last, as the track climbs (so a prop lent again goes
  // somewhere new, and the places of idle props are left behind), wrapping far up.
  float height = 0.0f;
  engine::vec3 Place(int i) const { return engine::vec3(0, height + static_cast<float>(i), 1); }
  void Climb() { height = height > 10000.0f ? 0.0f : height + static_cast<float>(kPropsPerCycle); }

  void PooledCycle(bool stepped = false, bool reparent = false) {
    lent.clear();
    Climb();
    for (int i = 0; i < kPropsPerCycle; ++i) {
      engine::SceneObject* p = pool->GetProp();
      p->transform.SetPosition(Place(i));
      p->SetActive(true);
      if (reparent) p->SetParent(holder);
      lent.push_back(p);
    }
    if (stepped) runtime.Step(kFixedStep);
    for (engine::SceneObject* p : lent) pool->ReturnProp(*p);
  }

  void InstantiateCycle(bool stepped = false) {
    lent.clear();
    Climb();
    for (int i = 0; i < kPropsPerCycle; ++i) {
      engine::SceneObject& p = engine::Instantiate(*prop, &pool->Owner());
      p.transform.SetPosition(Place(i));
      lent.push_back(&p);
    }
    if (stepped) runtime.Step(kFixedStep);
    for (engine::SceneObject* p : lent) engine::Destroy(*p);
    runtime.Step(0.0f);  // destruction completes at the end of a frame
  }

  static constexpr float kFixedStep = 0.02f;
};

World* world = nullptr;

void BM_PooledCycle(benchmark::State& state) {
  for (auto _ : state) world->PooledCycle();
}
BENCHMARK(BM_PooledCycle);

void BM_InstantiateCycle(benchmark::State& state) {
  for (auto _ : state) world->InstantiateCycle();
}
BENCHMARK(BM_InstantiateCycle);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Comparison {
  std::vector<double> pooledUs, madeUs, ratios;
  unsigned long long pooledAllocations = 0;
  int pooledCycles = 0;
};

// Rounds of pooled cycles against instantiating ones, alternating which goes first.
Comparison Compare(bool stepped) {
  using Clock = std::chrono::steady_clock;
  Comparison result;
  constexpr int kRounds = 31, kCyclesPerRound = 20;
  for (int round = 0; round < kRounds; ++round) {
    double pooledSeconds = 0, madeSeconds = 0;
    for (int which = 0; which < 2; ++which) {
      const bool pooledNow = (which == 0) == (round % 2 == 0);
      const unsigned long long before = allocations;
      const auto start = Clock::now();
      for (int i = 0; i < kCyclesPerRound; ++i) {
        pooledNow ? world->PooledCycle(stepped) : world->InstantiateCycle(stepped);
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / kCyclesPerRound;
      if (pooledNow) {
        pooledSeconds = seconds;
        result.pooledAllocations += allocations - before;
        result.pooledCycles += kCyclesPerRound;
      } else {
        madeSeconds = seconds;
      }
    }
    result.pooledUs.push_back(pooledSeconds * 1e6);
    result.madeUs.push_back(madeSeconds * 1e6);
    result.ratios.push_back(madeSeconds / pooledSeconds);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // The pool's own bookkeeping, with bare props.
  unsigned long long bookkeeping = 0;
  {
    World bare(World::Props::kBare);
    bare.PooledCycle(false, true);  // the pool and the holder's list of children reach their size once
    const unsigned long long before = allocations;
    for (int i = 0; i < 100; ++i) bare.PooledCycle(false, true);
    bookkeeping = allocations - before;
  }
  world = new World(World::Props::kGame);
  world->PooledCycle();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Comparison plain = Compare(false);
  const Comparison stepped = Compare(true);
  std::printf("prop_pool_cycle_us: %.2f\n", Median(plain.pooledUs));
  std::printf("prop_instantiate_cycle_us: %.2f\n", Median(plain.madeUs));
  std::printf("prop_pool_speedup_vs_instantiate: %.2f\n", Median(plain.ratios));
  std::printf("prop_pool_allocations_per_cycle: %.2f\n",
              static_cast<double>(plain.pooledAllocations) / plain.pooledCycles);
  std::printf("prop_pool_bookkeeping_allocations_per_cycle: %.2f\n", static_cast<double>(bookkeeping) / 100);
  std::printf("prop_pool_stepped_cycle_us: %.2f\n", Median(stepped.pooledUs));
  std::printf("prop_instantiate_stepped_cycle_us: %.2f\n", Median(stepped.madeUs));
  std::printf("prop_pool_stepped_speedup_vs_instantiate: %.2f\n", Median(stepped.ratios));
  std::printf("prop_pool_stepped_allocations_per_cycle: %.2f\n",
              static_cast<double>(stepped.pooledAllocations) / stepped.pooledCycles);
  delete world;
  std::fflush(stdout);

  world = new World(World::Props::kSolid);
  world->PooledCycle();
  const Comparison solid = Compare(true);
  std::printf("prop_pool_solid_stepped_cycle_us: %.2f\n", Median(solid.pooledUs));
  std::printf("prop_instantiate_solid_stepped_cycle_us: %.2f\n", Median(solid.madeUs));
  std::printf("prop_pool_solid_stepped_speedup_vs_instantiate: %.2f\n", Median(solid.ratios));
  delete world;
  return 0;
}
