#pragma once
// The boot scene's controller, for now: loads the gameplay scene on its first frame. (The loading
// screen with its progress comes later.)

#include "engine/core/Component.h"

namespace spinward {

class BootLoader : public engine::Component {
  ENGINE_COMPONENT(BootLoader)

 protected:
  void OnStart() override;
};

}  // namespace spinward
