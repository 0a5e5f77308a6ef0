#pragma once
// A rigid body: makes its object (and the colliders at or below it, up to the next body) move with
// physics. Kinematic bodies are moved by code: MovePosition / MoveRotation reach their target at
// the next physics step (pushing dynamic bodies on the way), a changed transform is a teleport.
// Dynamic bodies are moved by the simulation (gravity when UseGravity, velocities, forces) and
// write their placement back to the transform after every step. The two switch both ways at run
// time. Angular velocities are in radians per second, about world axes.
//
// Values set while the body is outside the world (object inactive, no world) are kept and applied
// when it joins. A kinematic body keeps a velocity set on it for the moment it turns dynamic;
// turning kinematic stops it. A body disabled (SetEnabled) leaves the world; its colliders fall
// back to the next enabled body above, or become static.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody : public Component {
  ENGINE_FAST_KIND(Rigidbody, kKindRigidbody)
  ENGINE_COMPONENT(Rigidbody)
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  vec3 centerOfMass_{0.0f};  // in the object's own coordinates
  vec3 velocity_{0.0f};
  vec3 angularVelocity_{0.0f};
  bool hasMoveTarget_ = false;
  bool hasRotationTarget_ = false;
  vec3 moveTarget_{0.0f};
  quat rotationTarget_{1.0f, 0.0f, 0.0f, 0.0f};
  physics_detail::WorldLink link_;

 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  // A mass that is not positive is logged with the object's name and replaced by 1.
  void SetMass(float mass);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  const vec3& CenterOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const vec3& center);

  // The object's world placement as of the last step (or as code set it since).
  vec3 Position() const;
  void SetPosition(const vec3& position);  // a teleport
  quat Rotation() const;
  void SetRotation(const quat& rotation);  // a teleport
  // Kinematic: reaches the target at the next step. Dynamic: a teleport at the next step.
  void MovePosition(const vec3& target);
  void MoveRotation(const quat& target);

  vec3 Velocity() const;
  void SetVelocity(const vec3& velocity);
  vec3 AngularVelocity() const;
  void SetAngularVelocity(const vec3& velocity);
  // Dynamic bodies in the world only: a force over the next step, an instant change of momentum.
  void AddForce(const vec3& force);
  void AddImpulse(const vec3& impulse);

  bool InWorld() const { return link_.world != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorld::Impl;
};

}  // namespace engine
