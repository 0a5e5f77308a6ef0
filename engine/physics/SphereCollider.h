#pragma once
// A sphere collider around Center(); the radius scales with the largest axis of the object's scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
  float radius_ = 0.5f;

 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, bool trigger = false);

  float Radius() const { return radius_; }
  // A negative radius is logged with the object's name and taken as its absolute value.
  void SetRadius(float radius);

  Shape GetShape() const override { return Shape::Sphere; }
  vec3 HalfExtents() const override { return vec3(radius_); }
};

}  // namespace engine
