/*
 * Jitters a node's local position around a stored resting point while a countdown runs. Shake sets
 * the countdown; OnUpdate moves the node, lowers the countdown and finally puts the node back. The
 * node is reached through Node(), which may still be waiting for a main camera, so OnEnable and
 * OnUpdate accept a null.
 */
#include "game/track/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/StoredValues.h"

namespace spinward {

void CameraShake::Shake(float duration) {
  shakeDuration = stored::ReducedMotion() ? 0.0f : duration;
}

void CameraShake::OnCreate() {
  Singleton<CameraShake>::OnCreate();
  if (!camTransform) {
    engine::Log::Warning("[CameraShake] camTransform no assigned! Will be taken the MainCamera's transform.");
    fallBackToMainCamera_ = true;
    Node();
  }
}

// The shaken node. The main camera may come to life after this component in the scene's creation
// order, so the fallback keeps looking until it finds one.
engine::SceneObject* CameraShake::Node() {
  if (!camTransform && fallBackToMainCamera_) {
    if (engine::Camera* main = engine::Camera::Main()) {
      camTransform = &main->Owner();
      originalPos = camTransform->transform.LocalPosition();
    }
  }
  return camTransform.Get();
}

void CameraShake::OnEnable() {
  if (engine::SceneObject* node = Node()) originalPos = node->transform.LocalPosition();
}

void CameraShake::OnUpdate() {
  engine::SceneObject* node = Node();
  if (!node) return;
  if (shakeDuration > 0.0f) {
    const engine::vec3 p = node->transform.LocalPosition();
    // The remaining time sets the reach as well as the end: with shakeAmount 0.7 and 0.5 left, the
    // goal lies within 0.35 of the resting point, and the node goes 30% of the way there this
    // frame.
    const engine::vec3 goal = originalPos + engine::Random::InsideUnitSphere() * shakeAmount * shakeDuration;
    node->transform.SetLocalPosition(p + (goal - p) * 0.3f);
    shakeDuration -= engine::Time::DeltaTime() * decreaseFactor;
  } else {
    shakeDuration = 0.0f;
    node->transform.SetLocalPosition(originalPos);
  }
}

}  // namespace spinward
