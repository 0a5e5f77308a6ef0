/*
 * Stores a box's size and asks for a rebuild only when it really changes.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

BoxCollider::BoxCollider(const vec3& size, bool trigger) : size_(size) {
  SetTrigger(trigger);
}

void BoxCollider::SetSize(const vec3& size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

}  // namespace engine
