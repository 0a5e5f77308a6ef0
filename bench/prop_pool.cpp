// Lending props from the prop pool and taking them back, against making and destroying a prop per
// use (what the pool saves), in the same run. One cycle lends and returns the props of one segment
// (4 lines of 24 props). Prints:
//   prop_pool_cycle_us                median time of one pooled cycle
//   prop_instantiate_cycle_us         median time of the same cycle with a new prop per use
//   prop_pool_speedup_vs_instantiate  median over rounds of (instantiate time / pooled time)
//   prop_pool_allocations_per_cycle   heap allocations of a steady-state pooled cycle (the props'
//                                     bodies and colliders leaving and re-entering the physics world)
//   prop_pool_bookkeeping_allocations_per_cycle   the same for props without body or collider: the
//                                     pool's own lending and returning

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
  std::vector<engine::SceneObject*> lent;

  explicit World(bool physicalProps) {
    if (physicalProps) {
      prop->Root().Add<engine::Rigidbody>().SetKinematic(true);
      prop->Root().Add<engine::BoxCollider>(engine::vec3(0.3f, 0.6f, 0.3f));
    }
    runtime.AddSystem(physics);
    runtime.StartScene([&](engine::Scene& scene) {
      scene.Create("Generator").Add<spinward::PipeGenerator>();
      pool = &scene.Create("Pool").Add<spinward::PropPool>();
    });
    spinward::PipeGenerator::Instance()->selectedProps = {prop};
    lent.reserve(kPropsPerCycle);
  }

  void PooledCycle() {
    lent.clear();
    for (int i = 0; i < kPropsPerCycle; ++i) {
      engine::SceneObject* p = pool->GetProp();
      p->transform.SetPosition(engine::vec3(0, static_cast<float>(i), 1));
      p->SetActive(true);
      lent.push_back(p);
    }
    for (engine::SceneObject* p : lent) pool->ReturnProp(*p);
  }

  void InstantiateCycle() {
    lent.clear();
    for (int i = 0; i < kPropsPerCycle; ++i) {
      engine::SceneObject& p = engine::Instantiate(*prop, &pool->Owner());
      p.transform.SetPosition(engine::vec3(0, static_cast<float>(i), 1));
      lent.push_back(&p);
    }
    for (engine::SceneObject* p : lent) engine::Destroy(*p);
    runtime.Step(0.0f);  // destruction completes at the end of a frame
  }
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

}  // namespace

int main(int argc, char** argv) {
  // The pool's own bookkeeping, with bare props.
  unsigned long long bookkeeping = 0;
  {
    World bare(false);
    bare.PooledCycle();  // the pool reaches its size once
    const unsigned long long before = allocations;
    for (int i = 0; i < 100; ++i) bare.PooledCycle();
    bookkeeping = allocations - before;
  }
  world = new World(true);
  world->PooledCycle();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  using Clock = std::chrono::steady_clock;
  std::vector<double> pooled, made, ratios;
  unsigned long long pooledAllocations = 0;
  constexpr int kRounds = 31, kCyclesPerRound = 20;
  for (int round = 0; round < kRounds; ++round) {
    double pooledSeconds = 0, madeSeconds = 0;
    for (int which = 0; which < 2; ++which) {
      const bool pooledNow = (which == 0) == (round % 2 == 0);  // alternate which goes first
      const unsigned long long before = allocations;
      const auto start = Clock::now();
      for (int i = 0; i < kCyclesPerRound; ++i) pooledNow ? world->PooledCycle() : world->InstantiateCycle();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / kCyclesPerRound;
      if (pooledNow) {
        pooledSeconds = seconds;
        pooledAllocations += allocations - before;
      } else {
        madeSeconds = seconds;
      }
    }
    pooled.push_back(pooledSeconds * 1e6);
    made.push_back(madeSeconds * 1e6);
    ratios.push_back(madeSeconds / pooledSeconds);
  }
  std::printf("prop_pool_cycle_us: %.2f\n", Median(pooled));
  std::printf("prop_instantiate_cycle_us: %.2f\n", Median(made));
  std::printf("prop_pool_speedup_vs_instantiate: %.2f\n", Median(ratios));
  std::printf("prop_pool_allocations_per_cycle: %.2f\n",
              static_cast<double>(pooledAllocations) / (kRounds * kCyclesPerRound));
  std::printf("prop_pool_bookkeeping_allocations_per_cycle: %.2f\n", static_cast<double>(bookkeeping) / 100);
  delete world;
  return 0;
}
