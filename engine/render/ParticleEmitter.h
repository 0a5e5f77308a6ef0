#pragma once
// Particles: small copies of a mesh thrown out of the emitter's object, moving under gravity, fading
// through a colour over their life. Particles live in world space (moving the emitter leaves the
// flying ones behind) and use the shared random generator, so a seeded run repeats exactly.
// Simulation runs in the emitter's per-frame step; the render system draws every live particle of
// all emitters sharing a mesh and material in one instanced call.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Registry.h"

namespace engine {

class ParticleEmitter : public Component {
  ENGINE_COMPONENT(ParticleEmitter)
 public:
  struct Burst {
    float time = 0.0f;  // seconds after Play
    int count = 10;
  };
  struct Particle {
    vec3 position;
    vec3 velocity;
    quat rotation;
    vec3 spin;  // degrees per second about the world axes
    float size;
    float age;
    float lifetime;
  };

  MeshPtr mesh;
  MaterialPtr material;
  bool playOnEnable = false;
  bool looping = false;  // restart the bursts after `duration`
  float duration = 1.0f;
  float rate = 0.0f;  // particles per second while playing
  std::vector<Burst> bursts;
  float lifetime = 1.0f;
  float lifetimeRandomness = 0.2f;  // fraction of `lifetime` a particle may lose at random
  float startSize = 0.2f;
  float startSizeRandomness = 0.3f;
  float endSizeFactor = 1.0f;  // size at the end of life, as a factor of the start size
  float startSpeed = 4.0f;
  float startSpeedRandomness = 0.3f;
  float spreadAngle = 30.0f;  // degrees around the object's up axis; 180 throws in every direction
  vec3 gravity{0.0f, -9.81f, 0.0f};
  float maxSpin = 180.0f;  // degrees per second
  vec4 startColor{1.0f};
  vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  int maxParticles = 256;

  void Play();
  // Stops emitting; particles in flight finish their lives unless `clear`.
  void Stop(bool clear = false);
  bool IsPlaying() const { return playing_; }
  // Throws `count` particles now, playing or not.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Colour and scale of a particle at its age.
  vec4 ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;
  // Advances by `dt` seconds (the per-frame step calls this with the frame's delta time).
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  friend class LiveList<ParticleEmitter>;
  LiveSlot liveSlot;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  std::size_t nextBurst_ = 0;
};

}  // namespace engine
