#pragma once
// PLACEHOLDER for the key-chest panel: its own issue replaces this file. It holds only the call the
// game manager makes, as a virtual no-op that tests override to observe it.

#include "engine/core/Component.h"

namespace spinward {

class RewardPanel : public engine::Component {
  ENGINE_COMPONENT(RewardPanel)

 public:
  virtual void UpdateKeyAmount() {}
};

}  // namespace spinward
