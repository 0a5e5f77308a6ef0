#pragma once
// PLACEHOLDER for the cutter: the player's own issue replaces this file. It holds only the calls the
// game manager makes, as virtual no-ops that tests override to observe them.

#include "engine/core/Component.h"

namespace spinward {

class PlayerController : public engine::Component {
  ENGINE_COMPONENT(PlayerController)

 public:
  virtual void Revive() {}
  virtual void UpdateCutter() {}
};

}  // namespace spinward
