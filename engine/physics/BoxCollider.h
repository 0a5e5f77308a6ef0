#pragma once
// A box collider: an axis-aligned box in its object's coordinates, `size` wide, around Center().

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
  vec3 size_{1.0f};

 public:
  BoxCollider() = default;
  explicit BoxCollider(const vec3& size, bool trigger = false);

  const vec3& Size() const { return size_; }
  // A negative extent is logged with the object's name and taken as its absolute value.
  void SetSize(const vec3& size);

  Shape GetShape() const override { return Shape::Box; }
  vec3 HalfExtents() const override { return size_ * 0.5f; }
};

}  // namespace engine
