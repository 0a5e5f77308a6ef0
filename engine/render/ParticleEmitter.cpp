/*
 * Steps a pool of particles through time. Play rewinds the clock, and each Simulate step ages and
 * moves the particles in flight, drops the expired, then adds new ones through Emit, from timed
 * bursts and from a steady rate. playTime_, nextBurst_ and rateCarry_ carry that schedule from
 * step to step, and nextBurst_ relies on the bursts being sorted by time, which Play sees to.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleEmitter::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  rateCarry_ = 0.0f;
  nextBurst_ = 0;
  // Sorted once: a stable sort takes a scratch buffer from the heap even for a sorted list.
  auto earlier = [](const Burst& a, const Burst& b) { return a.time < b.time; };
  if (!std::is_sorted(bursts.begin(), bursts.end(), earlier)) std::stable_sort(bursts.begin(), bursts.end(), earlier);
  if (particles_.capacity() < static_cast<std::size_t>(maxParticles)) {
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
  }
  // Bursts at time 0 go off at once, so an effect shows in the frame that started it.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0.0f) Emit(bursts[nextBurst_++].count);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
  const Transform& t = GetTransform();
  vec3 origin = t.Position();
  quat rotation = t.Rotation();
  float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(maxParticles); ++i) {
    // A direction within the cone around local up: uniform over the cap's area.
    float cosMax = std::cos(spread);
    // cosMax is 1 for a spread of 0, which leaves only straight up, and -1 for 180, which covers
    // the whole sphere.
    float cosTheta = Random::Range(cosMax, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Random::Range(0.0f, 6.2831853f);
    vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * (startSpeed * (1.0f - Random::Range(0.0f, startSpeedRandomness)));
    p.rotation = EulerToQuat(Random::InsideUnitSphere() * 180.0f);
    p.spin = Random::InsideUnitSphere() * maxSpin;
    p.size = startSize * (1.0f - Random::Range(0.0f, startSizeRandomness));
    p.age = 0.0f;
    // The floor keeps the lifetime above zero, as ColorOf and SizeOf divide by it.
    p.lifetime = std::max(0.01f, lifetime * (1.0f - Random::Range(0.0f, lifetimeRandomness)));
    particles_.push_back(p);
  }
}

vec4 ParticleEmitter::ColorOf(const Particle& particle) const {
  float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
  return startColor + (endColor - startColor) * t;
}

float ParticleEmitter::SizeOf(const Particle& particle) const {
  float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
  return particle.size * (1.0f + (endSizeFactor - 1.0f) * t);
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation = EulerToQuat(p.spin * dt) * p.rotation;
  }
  // Expired particles go before anything is emitted, so their places under maxParticles are free
  // again in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  playTime_ += dt;
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= playTime_) Emit(bursts[nextBurst_++].count);
  if (rate > 0.0f) {
    // The fraction waits for later steps: at 30 a second and dt 0.016 the carry goes 0.48, 0.96,
    // 1.44, and the third step emits one and keeps 0.44.
    rateCarry_ += rate * dt;
    int whole = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(whole);
    Emit(whole);
  }
  if (playTime_ >= duration) {
    if (looping) {
      // Subtracting keeps the overshoot, so loops do not drift: 1.02 with a duration of 1 starts
      // the next round at 0.02.
      playTime_ -= duration;
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

void ParticleEmitter::OnEnable() {
  RenderRegistry::Get().emitters.Add(*this);
  if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
  RenderRegistry::Get().emitters.Remove(*this);
  Stop(true);
}

void ParticleEmitter::OnUpdate() {
  Simulate(Time::DeltaTime());
}

}  // namespace engine
