#pragma once
// The cutter's look: turns the animator's "Cut" and "SizeID" into the ring's radius (closed onto the
// props while cutting, open past them while rolling, sized to the pipe it is in), eased so the ring
// snaps shut and springs open, and spins the blade. The dust and the cut sparks follow the ring's
// front edge, the side that faces the camera.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace spinward {

class PlayerController;

class CutterLook : public engine::Component {
  ENGINE_COMPONENT(CutterLook)
 public:
  engine::Ref<PlayerController> controller;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SceneObject> dust;
  engine::Ref<engine::SceneObject> sparks;
  float degreesPerSecond = 540.0f;
  float closeRate = 30.0f;  // per second: how fast the radius follows its goal
  float openRate = 14.0f;

  float Radius() const { return radius_; }
  // The radius the ring heads for with that size id (0 before the first pipe) and cutting state.
  static float GoalRadius(int sizeId, bool cutting);

 protected:
  void OnLateUpdate() override;

 private:
  float radius_ = 1.75f;
  float angle_ = 0.0f;
};

}  // namespace spinward
