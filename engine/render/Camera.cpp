/*
 * Builds left-handed view and projection matrices from the object's transform, and keeps the
 * camera in the render registry from enable to disable, so the search for the main camera sees
 * live ones only.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* camera : RenderRegistry::Get().cameras.Items()) {
    if (camera->isMain) return camera;
    if (!first) first = camera;
  }
  return first;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  vec3 position = t.Position();
  return glm::lookAtLH(position, position + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

vec3 Camera::WorldToViewport(const vec3& world, float aspect) const {
  vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * vec4(world, 1.0f);
  // A point in the camera's own plane has w 0; it skips the division and comes out at the centre,
  // (0.5, 0.5, 0).
  vec3 ndc = clip.w != 0.0f ? vec3(clip) / clip.w : vec3(0.0f);
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, clip.w};
}

void Camera::OnEnable() {
  RenderRegistry::Get().cameras.Add(*this);
}
void Camera::OnDisable() {
  RenderRegistry::Get().cameras.Remove(*this, true);
}

}  // namespace engine
