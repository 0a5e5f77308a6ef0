/*
 * Passes calls on a body to its entry in the physics world, or keeps the values in fields while it
 * has none. Enabling adds the body to a world and disabling removes it; in between, link_ decides
 * which path a call takes. Property setters store their value first and then have the world pick
 * it up, while move targets wait in the fields until a step consumes them.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

using namespace physics_detail;

namespace {

// The Bullet body of a dynamic body in the world, brought up to date first.
btRigidBody* Live(PhysicsWorld::Impl* state, const WorldLink& link, bool kinematic) {
  // A null result sends callers to the stored fields, and keeps the index -1 of an unlinked body
  // from being used.
  if (!state || kinematic) return nullptr;
  state->Settle(link.index);
  return state->bodies[static_cast<std::size_t>(link.index)].rigid.get();
}

}  // namespace

Rigidbody::~Rigidbody() {
  // A world destroyed first has already reset the link, so a body that outlives it does not reach
  // into it.
  if (link_.world) link_.world->State().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Find("Rigidbody", Owner().Name())) world->State().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (link_.world) link_.world->State().RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
  // The negated comparison makes NaN fail too; infinity is caught by isfinite.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("Rigidbody on '" + Owner().Name() + "': mass " + std::to_string(mass) +
               " is not positive; using 1");
    mass = 1.0f;
  }
  mass_ = mass;
  if (link_.world && !isKinematic_) link_.world->State().Refresh(link_.index);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (link_.world) {
    link_.world->State().SetMotion(link_.index);
  } else if (kinematic) {
    velocity_ = angularVelocity_ = vec3(0.0f);
  }
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (link_.world) link_.world->State().ApplyGravity(link_.index);
}

void Rigidbody::SetCenterOfMass(const vec3& center) {
  if (centerOfMass_ == center) return;
  centerOfMass_ = center;
  if (link_.world) link_.world->State().Refresh(link_.index);
}

vec3 Rigidbody::Position() const {
  return Owner().transform.Position();
}
quat Rigidbody::Rotation() const {
  return Owner().transform.Rotation();
}

void Rigidbody::SetPosition(const vec3& position) {
  // A position target left pending would override this placement at the next step; a rotation
  // target stays.
  hasMoveTarget_ = false;
  Owner().transform.SetPosition(position);
}

void Rigidbody::SetRotation(const quat& rotation) {
  hasRotationTarget_ = false;
  Owner().transform.SetRotation(rotation);
}

void Rigidbody::MovePosition(const vec3& target) {
  if (!link_.world) {
    Owner().transform.SetPosition(target);  // no world: keep the object moving at least
    return;
  }
  moveTarget_ = target;
  hasMoveTarget_ = true;
  // Without this flag SyncBeforeStep may skip a body whose transform did not change, and the
  // target would wait.
  link_.world->State().bodies[static_cast<std::size_t>(link_.index)].targeted = true;
}

void Rigidbody::MoveRotation(const quat& target) {
  if (!link_.world) {
    Owner().transform.SetRotation(target);
    return;
  }
  rotationTarget_ = target;
  hasRotationTarget_ = true;
  link_.world->State().bodies[static_cast<std::size_t>(link_.index)].targeted = true;
}

vec3 Rigidbody::Velocity() const {
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  btRigidBody* rigid = Live(state, link_, isKinematic_);
  // For a dynamic body in the world the field holds only the last value set, not what the
  // simulation made of it.
  return rigid ? FromBt(rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const vec3& velocity) {
  velocity_ = velocity;
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  if (btRigidBody* rigid = Live(state, link_, isKinematic_)) {
    rigid->activate(true);  // a sleeping body ignores a new velocity
    rigid->setLinearVelocity(ToBt(velocity));
  }
}

vec3 Rigidbody::AngularVelocity() const {
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  btRigidBody* rigid = Live(state, link_, isKinematic_);
  return rigid ? FromBt(rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const vec3& velocity) {
  angularVelocity_ = velocity;
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  if (btRigidBody* rigid = Live(state, link_, isKinematic_)) {
    rigid->activate(true);
    rigid->setAngularVelocity(ToBt(velocity));
  }
}

void Rigidbody::AddForce(const vec3& force) {
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  if (btRigidBody* rigid = Live(state, link_, isKinematic_)) {
    // A sleeping body would have the force cleared without moving. A force lasts one step: 100 on
    // a mass of 2 over 0.02 s adds 100 / 2 * 0.02 = 1 to the velocity.
    rigid->activate(true);
    rigid->applyCentralForce(ToBt(force));
  }
}

void Rigidbody::AddImpulse(const vec3& impulse) {
  PhysicsWorld::Impl* state = link_.world ? &link_.world->State() : nullptr;
  if (btRigidBody* rigid = Live(state, link_, isKinematic_)) {
    rigid->activate(true);
    // Changes the velocity at once by impulse / mass: 6 on a mass of 2 adds 3.
    rigid->applyCentralImpulse(ToBt(impulse));
  }
}

}  // namespace engine
