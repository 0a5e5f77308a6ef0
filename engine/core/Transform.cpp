/*
 * Turns local placements into world ones and back by recursing through the owners' parents.
 * Points, rotations and scales are worked out afresh on each call; only the world matrix is
 * cached. Each local setter ends in Changed, which marks the cached matrices of this transform and
 * its descendants stale, and LocalToWorld rebuilds them on demand.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const {
  SceneObject* parent = owner_->Parent();
  return parent ? &parent->transform : nullptr;
}

const glm::mat4& Transform::LocalToWorld() const {
  if (!worldStale_) return localToWorld_;
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  const Transform* parent = Parent();
  // The parent's matrix is brought up to date before this one is marked current; Invalidate's
  // early stop depends on that order.
  localToWorld_ = parent ? parent->LocalToWorld() * local : local;
  worldStale_ = false;
  return localToWorld_;
}

void Transform::Invalidate() {
  if (worldStale_) return;
  worldStale_ = true;
  for (SceneObject* child : owner_->Children()) child->transform.Invalidate();
}

glm::mat4 Transform::WorldToLocal() const {
  return glm::inverse(LocalToWorld());
}

vec3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const vec3& position) {
  const Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const quat& rotation) {
  const Transform* parent = Parent();
  // Rotation() has the parent's rotation on the left, so its inverse goes on the left here too.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  // Multiplied per component, ignoring rotation: parent (2,1,1) and local (3,1,1) give (6,1,1).
  return parent ? parent->LossyScale() * localScale_ : localScale_;
}

// Both walk the chain of parents one placement at a time (scale, rotate, move and back), which is
// the matrix product without building a matrix per level or inverting one.
vec3 Transform::TransformPoint(const vec3& local) const {
  const vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(inParent) : inParent;
}

vec3 Transform::InverseTransformPoint(const vec3& world) const {
  const Transform* parent = Parent();
  const vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: along one axis with position 10, scale 2 and no
  // rotation, 1 maps to 12 and back as (12 - 10) / 2. Needs nonzero scale components.
  return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

void Transform::SetLocalPosition(const vec3& position) {
  localPosition_ = position;
  Changed();
}

void Transform::SetLocalRotation(const quat& rotation) {
  // Kept at unit length, so rounding from repeated turns does not build up.
  localRotation_ = glm::normalize(rotation);
  Changed();
}

void Transform::SetLocalScale(const vec3& scale) {
  localScale_ = scale;
  Changed();
}

void Transform::CopyLocal(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  Changed();
}

}  // namespace engine
