#pragma once
// Turns its object about its own up axis at a steady rate: the key and other small ornaments.

#include "engine/core/Component.h"

namespace spinward {

class Spin : public engine::Component {
  ENGINE_COMPONENT(Spin)
 public:
  float degreesPerSecond = 120.0f;

 protected:
  void OnUpdate() override;
};

}  // namespace spinward
