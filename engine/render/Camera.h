#pragma once
// A perspective camera at its object's transform, looking along the object's forward (+z) axis.
// The render system draws the world through the main camera (the first live one marked main, else
// the first live one). The view clears to `sky` when a sky material is set, else to `clearColor`.

#include <cstddef>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Registry.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  vec4 clearColor{0.19f, 0.3f, 0.47f, 1.0f};
  MaterialPtr sky;  // a Sky-family material drawn behind everything
  bool isMain = true;

  // The main camera, or null when no camera is live.
  static Camera* Main();

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // A world point's place on screen: x and y in 0..1 from the bottom left, z the distance along
  // the view (negative behind the camera).
  vec3 WorldToViewport(const vec3& world, float aspect) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LiveList<Camera>;
  LiveSlot liveSlot;
};

}  // namespace engine
