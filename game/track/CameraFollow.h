#pragma once
// Keeps its object at a fixed offset from a target node after every frame's updates, and stays put
// once the run is over so the view freezes where it ended. The offset is target minus follower,
// taken on creation: the follower stands on the far side of the target from where it was authored
// (the mirror image through the target), so the scene authors it there.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace spinward {

class CameraFollow : public engine::Component {
  ENGINE_COMPONENT(CameraFollow)

 public:
  engine::Ref<engine::SceneObject> target;
  engine::vec3 offset{0.0f};

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;
};

}  // namespace spinward
