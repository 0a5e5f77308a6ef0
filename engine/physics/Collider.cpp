/*
 * Ties a collider to the physics world: enabling registers it, disabling or destruction removes
 * it, and setters report changes while it is linked.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

Collider::~Collider() {
  // RemoveCollider resets the link, so a collider already disabled is not removed twice.
  if (link_.world) link_.world->State().RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Find(std::string(KindName()).c_str(), Owner().Name())) {
    world->State().AddCollider(*this);
  }
}

void Collider::OnDisable() {
  if (link_.world) link_.world->State().RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const vec3& center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Unlinked, there is nothing to update: joining later builds the shape from the current values.
  if (link_.world) link_.world->State().ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (!link_.world) return nullptr;
  return link_.world->State().BodyOf(link_.world->State().colliders[static_cast<std::size_t>(link_.index)]);
}

}  // namespace engine
