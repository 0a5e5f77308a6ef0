#pragma once
// The burst of a prop made of several pieces: a cut scatters the pieces instead of throwing the prop
// whole. Props are pooled, so the effect records each piece's starting placement when it is created
// and puts every piece back, motionless and without gravity, each time the prop is activated again.
// Scattered pieces can be rested (Rest: inactive, out of the simulation and the drawing, as thrown
// props are once out of sight); the next activation of the prop brings them back with the rest.
//
// Random draws in Play: per piece a speed factor, then a spin factor, piece after piece.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace spinward {

class FlowerEffect : public engine::Component {
  ENGINE_COMPONENT(FlowerEffect)

 public:
  struct TransformRecord {
    engine::vec3 position{0.0f};  // local
    engine::vec3 rotation{0.0f};  // local Euler angles, degrees
    engine::vec3 scale{1.0f};     // local
    engine::vec3 velocity{0.0f};
    engine::vec3 angularVelocity{0.0f};
  };

  // The pieces; the list must not change after creation, record i belongs to piece i.
  std::vector<engine::Ref<engine::Rigidbody>> cutterPieces;

 private:
  float explosionForce = 4.0f;

 public:
  std::vector<TransformRecord> transforms;

  FlowerEffect() = default;
  // A copy takes its lists' storage from flowers freed before (a prop made again, as the pool and
  // the copies kept of templates make them all through a run, allocates nothing for its lists).
  FlowerEffect(const FlowerEffect& other);
  FlowerEffect& operator=(const FlowerEffect&) = delete;
  ~FlowerEffect() override;

  void Play();
  // Takes the pieces out until the prop is activated again (the bud stays where it stands).
  void Rest();
  float ExplosionForce() const { return explosionForce; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace spinward
