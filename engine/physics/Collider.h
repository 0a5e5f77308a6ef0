#pragma once
// A collider: the shape of an object for the physics world. It belongs to the nearest enabled
// rigid body at or above its object (so a cutter's colliders move with the player's body); without
// one it is static and follows its transform when the transform changes. A trigger collider
// reports contacts (see PhysicsWorld.h) and never pushes anything. Disabling the collider
// (SetEnabled) or deactivating its object takes it out of the world.
//
// Sizes and centres are in the object's own coordinates and scale with its transform; all of them
// may change at run time and take effect at the next step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
  ENGINE_FAST_KIND(Collider, kKindCollider)
 private:
  bool isTrigger_ = false;
  vec3 center_{0.0f};
  physics_detail::WorldLink link_;

 public:
  Collider() = default;
  Collider(const Collider&) = default;
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  const vec3& Center() const { return center_; }
  void SetCenter(const vec3& center);

  // The rigid body this collider moves with, or null while it is static or out of the world.
  Rigidbody* AttachedRigidbody() const;
  // Taking part in the world now (enabled, object active, a world present).
  bool InWorld() const { return link_.world != nullptr; }

  enum class Shape { Box, Sphere };
  virtual Shape GetShape() const = 0;
  // Half extents in the object's own units (before its scale): a box's half size, a sphere's
  // radius in every axis.
  virtual vec3 HalfExtents() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The shape's size changed: rebuild it in the world.
  void ShapeChanged();

 private:
  friend struct PhysicsWorld::Impl;
};

}  // namespace engine
