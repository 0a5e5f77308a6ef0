#pragma once
// The shatter of the cutter: made once per break where the cutter broke, it flings its pieces
// upward and outward, shakes the camera for two seconds and removes itself after five.
//
// Random draws on creation: per piece a speed factor, then a spin factor, piece after piece.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace spinward {

class BreakEffect : public engine::Component {
  ENGINE_COMPONENT(BreakEffect)

 public:
  static constexpr float kShakeSeconds = 2.0f;
  static constexpr float kLifeSeconds = 5.0f;

  float explosionForce = 100.0f;
  std::vector<engine::Ref<engine::Rigidbody>> cutterPieces;

 protected:
  void OnCreate() override;
};

}  // namespace spinward
