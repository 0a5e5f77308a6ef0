// Particle emitters: bursts, rate, lifetime, gravity and colour over life.

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleEmitter.h"

namespace {

using engine::ParticleEmitter;
using engine::vec3;
using engine::vec4;

// Steps a single particle emitter through simulated time and checks how many particles live, where
// they are and what colour they have. The constructor seeds the random numbers, places the emitter
// at height 2 and fixes the lifetime at exactly 1 s, so ages can be worked out by hand. A test
// then sets what it needs, starts particles with Play or Emit and lets Run advance the runtime in
// steps of 1/60 s.
struct Emitter : ::testing::Test {
  engine::Runtime runtime;
  ParticleEmitter* emitter = nullptr;
  Emitter() {
    engine::Random::Seed(7);
    runtime.StartScene([&](engine::Scene& s) {
      auto& o = s.Create("Emitter");
      o.transform.SetLocalPosition(vec3(0, 2, 0));
      emitter = &o.Add<ParticleEmitter>();
    });
    emitter->lifetime = 1.0f;
    emitter->lifetimeRandomness = 0.0f;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest step, so 0.55 s gives 33 steps even if the float product
    // falls just short of 33.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) runtime.Step(1.0f / 60.0f);
  }
};

TEST_F(Emitter, BurstsGoOffAtTheirTimesAndRateFillsIn) {
  // The later burst is listed first, so the list need not be sorted by time. The lifetime of 10 s
  // outlasts the test, which lets the particle count stand for everything emitted so far.
  emitter->bursts = {{0.5f, 7}, {0.0f, 5}};
  emitter->rate = 20.0f;
  emitter->duration = 2.0f;
  emitter->lifetime = 10.0f;
  emitter->Play();
  EXPECT_EQ(emitter->Particles().size(), 5u) << "a burst at 0 goes off with Play";
  Run(0.25f);
  EXPECT_EQ(emitter->Particles().size(), 10u);
  Run(0.5f);
  // After 0.75 s both bursts are out, and the rate has added 20 * 0.75 = 15.
  EXPECT_EQ(emitter->Particles().size(), 5u + 7u + 15u);
  Run(2.0f);
  EXPECT_FALSE(emitter->IsPlaying()) << "a non-looping emitter stops after its duration";
  // The run reaches 2.75 s, but the rate counts only up to the duration: 20 * 2 = 40.
  EXPECT_EQ(emitter->Particles().size(), 5u + 7u + 40u);
}

TEST_F(Emitter, ParticlesFallAgeThroughTheirColoursAndDie) {
  emitter->startSpeed = 0.0f;
  emitter->gravity = vec3(0, -10, 0);
  emitter->startColor = vec4(1, 0, 0, 1);
  emitter->endColor = vec4(0, 0, 1, 0);
  emitter->Emit(3);
  Run(0.5f);
  ASSERT_EQ(emitter->Particles().size(), 3u);
  const ParticleEmitter::Particle& p = emitter->Particles().front();
  // From height 2 the fall after 0.5 s is 0.5 * 10 * 0.25 = 1.25, which leaves 0.75. The tolerance
  // leaves room for moving in steps instead of along the exact curve.
  EXPECT_NEAR(p.position.y, 2.0f - 0.5f * 10.0f * 0.25f, 0.1f);
  EXPECT_NEAR(emitter->ColorOf(p).r, 0.5f, 0.02f);
  EXPECT_NEAR(emitter->ColorOf(p).a, 0.5f, 0.02f);
  // The age is now 1.05 s, just past the lifetime of 1 s.
  Run(0.55f);
  EXPECT_TRUE(emitter->Particles().empty());
}

TEST_F(Emitter, ThrowsWithinItsSpreadAndNeverMoreThanItsLimit) {
  emitter->GetTransform().SetLocalEulerAngles(vec3(0, 0, 90));  // local up now points along -x
  emitter->spreadAngle = 20.0f;
  emitter->gravity = vec3(0);
  emitter->maxParticles = 50;
  emitter->Emit(80);
  ASSERT_EQ(emitter->Particles().size(), 50u);
  vec3 up = emitter->GetTransform().Up();
  for (const auto& p : emitter->Particles()) {
    // A dot product above the cosine means an angle below 20.5 degrees; the extra half degree
    // absorbs rounding at the rim of the spread.
    EXPECT_GT(glm::dot(glm::normalize(p.velocity), up), std::cos(glm::radians(20.5f)));
  }
}

TEST_F(Emitter, DisablingClearsAndTheSameSeedRepeatsTheSameParticles) {
  auto positions = [&] {
    // Both calls seed again and end with Clear, so the second starts from the same random sequence
    // and no particles, as the first did.
    engine::Random::Seed(42);
    emitter->Emit(4);
    Run(0.1f);
    std::vector<vec3> out;
    for (const auto& p : emitter->Particles()) out.push_back(p.position);
    emitter->Clear();
    return out;
  };
  EXPECT_EQ(positions(), positions());
  emitter->Emit(4);
  emitter->SetEnabled(false);
  EXPECT_TRUE(emitter->Particles().empty());
}

}  // namespace
