#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and the
// world placement worked out through the parents. Every scene object has exactly one.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& Owner() const { return *owner_; }
  Transform* Parent() const;

  // World space.
  vec3 Position() const;
  void SetPosition(const vec3& position);
  quat Rotation() const;
  void SetRotation(const quat& rotation);
  vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  vec3 LossyScale() const;
  // Kept from the last call until this transform or one above it changes (or the parent does), so
  // a frame that draws and queries an object works its matrix out once.
  const glm::mat4& LocalToWorld() const;
  // Grows whenever the world matrix is worked out anew, that is after any change of this transform,
  // of one above it or of the parents: a system compares it to skip an object that did not move,
  // without walking up the parents.
  std::uint64_t WorldVersion() const {
    if (worldStale_) LocalToWorld();
    return worldVersion_;
  }
  glm::mat4 WorldToLocal() const;

  // Relative to the parent.
  const vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const vec3& position);
  const quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const quat& rotation);
  vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  const vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const vec3& scale);

  // Directions of the local axes in world space.
  vec3 Right() const { return Rotation() * vec3(1, 0, 0); }
  vec3 Up() const { return Rotation() * vec3(0, 1, 0); }
  vec3 Forward() const { return Rotation() * vec3(0, 0, 1); }

  vec3 TransformPoint(const vec3& local) const;
  vec3 InverseTransformPoint(const vec3& world) const;
  // Moves by `offset` in world space.
  void Translate(const vec3& offset) { SetPosition(Position() + offset); }
  // Turns by Euler angles about the world axes.
  void RotateWorld(const vec3& degrees) { SetRotation(EulerToQuat(degrees) * Rotation()); }
  // Turns by Euler angles about the object's own axes.
  void RotateLocal(const vec3& degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }

  // Grows on every change of this transform's local placement; systems compare it to skip work.
  std::uint32_t Version() const { return version_; }

 private:
  friend class SceneObject;
  friend struct Cloner;
  friend class Runtime;
  void CopyLocal(const Transform& other);
  // Marks this world matrix and those of every descendant out of date. A transform whose matrix is
  // out of date has only out-of-date descendants (a child's matrix is worked out from its parent's),
  // so the walk stops at the first one already marked.
  void Invalidate();
  void Changed() {
    ++version_;
    Invalidate();
  }

  SceneObject* owner_;
  vec3 localPosition_{0.0f};
  quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 localScale_{1.0f};
  std::uint32_t version_ = 0;
  mutable bool worldStale_ = true;
  mutable std::uint64_t worldVersion_ = 0;
  mutable glm::mat4 localToWorld_{1.0f};
};

}  // namespace engine
