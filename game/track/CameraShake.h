#pragma once
// Shakes a node (the camera) around its resting local position for a while, with an amplitude that
// falls linearly to nothing. Idle, it pins the node to its resting position every frame.
//
// Random draws: one point inside the unit sphere per shaking frame.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/Singleton.h"

namespace engine {
class SceneObject;
}

namespace spinward {

class CameraShake : public Singleton<CameraShake> {
  ENGINE_COMPONENT(CameraShake)

 public:
  engine::Ref<engine::SceneObject> camTransform;  // the main camera's node when not set
  float shakeDuration = 0.0f;
  float shakeAmount = 0.7f;
  float decreaseFactor = 1.0f;
  engine::vec3 originalPos{0.0f};

  // Replaces any remaining shake time; 0 or less ends a shake at the next frame. With reduced
  // motion (the settings switch) a shake ends any running one and never starts.
  void Shake(float duration);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  bool fallBackToMainCamera_ = false;
  engine::SceneObject* Node();
};

}  // namespace spinward
