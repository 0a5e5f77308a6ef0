// The world's rigid bodies: joining and leaving, their shape made of their colliders, kinematic and
// dynamic motion.

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

using namespace physics_detail;

namespace {

bool NearlyIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-7f;
}

bool BeingDestroyed(const SceneObject& object) {
  for (const SceneObject* at = &object; at; at = at->Parent()) {
    if (at->IsBeingDestroyed()) return true;
  }
  return false;
}

}  // namespace

void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
  std::int32_t index;
  if (!freeBodies.empty()) {
    index = freeBodies.back();
    freeBodies.pop_back();
  } else {
    index = static_cast<std::int32_t>(bodies.size());
    bodies.emplace_back();
  }
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  entry = BodyEntry{};
  entry.body = &body;
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &emptyShape);
  entry.rigid = std::make_unique<btRigidBody>(info);
  entry.rigid->setUserIndex(index);
  entry.rigid->setUserIndex2(kBodyObject);
  body.link_.Set(&owner, index);
  ++liveBodies;

  // Colliders already in the world below this body now belong to it (or to a nearer body).
  for (Collider* collider : body.Owner().GetAllInChildren<Collider>()) {
    if (collider->link_.world == &owner) Attach(collider->link_.index, false);
  }
  RebuildBody(index);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
  const std::int32_t index = body.link_.index;
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  SaveVelocities(entry);
  if (entry.inWorld) world.removeRigidBody(entry.rigid.get());
  entry.inWorld = false;
  body.link_.Reset();
  entry.body = nullptr;

  std::vector<std::int32_t> members = entry.solids;
  members.insert(members.end(), entry.triggers.begin(), entry.triggers.end());
  entry.solids.clear();
  entry.triggers.clear();
  for (std::int32_t member : members) {
    ColliderEntry& collider = colliders[static_cast<std::size_t>(member)];
    collider.body = -1;
    if (collider.objectInWorld) world.removeCollisionObject(collider.object.get());
    collider.objectInWorld = false;
    // A collider that stays (its body alone was disabled or removed) falls back to the next body up
    // or to static; one going away with its object waits out of the world for its own OnDisable.
    if (collider.collider->IsActiveAndEnabled() && !BeingDestroyed(collider.collider->Owner())) {
      Attach(member, true);
    } else {
      collider.pending = true;
      ForgetPairsOf(collider.order);
    }
  }
  BodyEntry& freed = bodies[static_cast<std::size_t>(index)];  // Attach may have grown the list
  freed.rigid.reset();
  freed.compound.reset();
  freeBodies.push_back(index);
  --liveBodies;
}

btTransform PhysicsWorld::Impl::ObjectPlacementOf(const BodyEntry& entry) const {
  const btTransform& centre = entry.rigid->getWorldTransform();
  return btTransform(centre.getRotation(), centre.getOrigin() - centre.getBasis() * ToBt(entry.comOffset));
}

void PhysicsWorld::Impl::PlaceBody(std::int32_t index, const btTransform& objectPlacement, bool teleport) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  btTransform centre(objectPlacement.getRotation(),
                     objectPlacement.getOrigin() + objectPlacement.getBasis() * ToBt(entry.comOffset));
  entry.rigid->setWorldTransform(centre);
  // A teleport must not read as a fast move: a kinematic body's velocity comes from the difference.
  if (teleport) entry.rigid->setInterpolationWorldTransform(centre);
  for (std::int32_t member : entry.triggers) {
    ColliderEntry& trigger = colliders[static_cast<std::size_t>(member)];
    PlaceStandalone(trigger, objectPlacement * trigger.local);
  }
}

void PhysicsWorld::Impl::SaveVelocities(BodyEntry& entry) {
  if (!entry.body || !entry.inWorld || entry.kinematic) return;
  entry.body->velocity_ = FromBt(entry.rigid->getLinearVelocity());
  entry.body->angularVelocity_ = FromBt(entry.rigid->getAngularVelocity());
}

void PhysicsWorld::Impl::RebuildBody(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  Rigidbody& body = *entry.body;
  SaveVelocities(entry);
  if (entry.inWorld) world.removeRigidBody(entry.rigid.get());
  entry.inWorld = false;

  SceneObject& object = body.Owner();
  entry.scale = object.transform.LossyScale();
  entry.comOffset = body.centerOfMass_ * entry.scale;
  entry.stamp = PlacementStamp(object);
  const btTransform placement = WorldPlacement(object);
  const btTransform toObject = placement.inverse();

  entry.childPlacements = false;
  auto placeMember = [&](std::int32_t member) {
    ColliderEntry& collider = colliders[static_cast<std::size_t>(member)];
    SceneObject& holder = collider.collider->Owner();
    if (&holder != &object) entry.childPlacements = true;
    const vec3 scale = holder.transform.LossyScale();
    if (!collider.shape || scale != collider.scale) BuildShape(collider);
    collider.local = toObject * WorldPlacement(holder) *
                     btTransform(btQuaternion::getIdentity(), ToBt(collider.collider->Center() * scale));
    collider.stamp = PlacementStamp(holder, &object);
  };
  for (std::int32_t member : entry.solids) placeMember(member);
  for (std::int32_t member : entry.triggers) placeMember(member);

  // One solid at the body's centre of mass is the shape itself; anything else is a compound of
  // the solids placed relative to the centre of mass.
  const btTransform fromCentre(btQuaternion::getIdentity(), -ToBt(entry.comOffset));
  btCollisionShape* shape = &emptyShape;
  entry.compound.reset();
  if (entry.solids.size() == 1 &&
      NearlyIdentity(fromCentre * colliders[static_cast<std::size_t>(entry.solids[0])].local)) {
    shape = colliders[static_cast<std::size_t>(entry.solids[0])].shape.get();
  } else if (!entry.solids.empty()) {
    entry.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(entry.solids.size()));
    for (std::int32_t member : entry.solids) {
      ColliderEntry& collider = colliders[static_cast<std::size_t>(member)];
      entry.compound->addChildShape(fromCentre * collider.local, collider.shape.get());
    }
    shape = entry.compound.get();
  }
  entry.rigid->setCollisionShape(shape);

  entry.kinematic = body.isKinematic_;
  ApplyMotionType(index);
  PlaceBody(index, placement, true);
  const int group = entry.kinematic ? kKinematic : kDynamic;
  world.addRigidBody(entry.rigid.get(), group, MaskOf(group));
  entry.inWorld = true;
  ApplyGravity(index);
  if (!entry.kinematic) {
    entry.rigid->setLinearVelocity(ToBt(body.velocity_));
    entry.rigid->setAngularVelocity(ToBt(body.angularVelocity_));
  }

  for (std::int32_t member : entry.triggers) {
    ColliderEntry& trigger = colliders[static_cast<std::size_t>(member)];
    if (trigger.objectInWorld) world.removeCollisionObject(trigger.object.get());
    if (!trigger.object) trigger.object = std::make_unique<btCollisionObject>();
    trigger.object->setCollisionShape(trigger.shape.get());
    trigger.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.object->setActivationState(DISABLE_DEACTIVATION);
    trigger.object->setUserIndex(member);
    trigger.object->setUserIndex2(kColliderObject);
    PlaceStandalone(trigger, placement * trigger.local);
    world.addCollisionObject(trigger.object.get(), kBodyTrigger, MaskOf(kBodyTrigger));
    trigger.objectInWorld = true;
  }
}

void PhysicsWorld::Impl::ApplyMotionType(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  btRigidBody& rigid = *entry.rigid;
  if (entry.kinematic) {
    rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = entry.body->mass_;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
      Log::Error("Rigidbody on '" + entry.body->Owner().Name() + "': mass " + std::to_string(mass) +
                 " is not positive; using 1");
      mass = 1.0f;
      entry.body->mass_ = 1.0f;
    }
    btVector3 inertia(0, 0, 0);
    rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // A body with no solid collider still turns: give it the inertia of a small ball.
    if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
    rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setMassProps(mass, inertia);
    rigid.updateInertiaTensor();
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0.0f);
  }
}

void PhysicsWorld::Impl::ApplyGravity(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  btRigidBody& rigid = *entry.rigid;
  if (entry.body->useGravity_) {
    rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(world.getGravity());
  } else {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0, 0, 0));
  }
  if (!entry.kinematic) rigid.activate(true);
}

void PhysicsWorld::Impl::SetMotion(std::int32_t index) {
  // Switching between kinematic and dynamic: out of the world, new mass and flags, back in with
  // the other broadphase group, awake.
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  Rigidbody& body = *entry.body;
  if (entry.kinematic == body.isKinematic_) return;
  SaveVelocities(entry);
  const btTransform placement = ObjectPlacementOf(entry);
  world.removeRigidBody(entry.rigid.get());
  entry.kinematic = body.isKinematic_;
  if (entry.kinematic) {
    body.velocity_ = vec3(0.0f);
    body.angularVelocity_ = vec3(0.0f);
  }
  ApplyMotionType(index);
  PlaceBody(index, placement, true);
  const int group = entry.kinematic ? kKinematic : kDynamic;
  world.addRigidBody(entry.rigid.get(), group, MaskOf(group));
  ApplyGravity(index);
  if (!entry.kinematic) {
    entry.rigid->activate(true);
    entry.rigid->setLinearVelocity(ToBt(body.velocity_));
    entry.rigid->setAngularVelocity(ToBt(body.angularVelocity_));
  }
}

}  // namespace engine
