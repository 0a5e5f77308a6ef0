/*
 * Keeps a sphere's radius and calls ShapeChanged only when a new value differs.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

SphereCollider::SphereCollider(float radius, bool trigger) : radius_(radius) {
  SetTrigger(trigger);
}

void SphereCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

}  // namespace engine
