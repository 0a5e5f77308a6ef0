// The world's rigid bodies: joining and leaving, their shape made of their colliders, kinematic and
// dynamic motion.

#include <algorithm>
#include <cmath>
#include <new>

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

// Calls `visit` for every collider at or below `object`, skipping inactive children (as
// GetAllInChildren does), without collecting them in a list.
template <class F>
void ForEachColliderBelow(const SceneObject& object, F&& visit) {
  for (const auto& component : object.Components()) {
    if (auto* collider = SceneObject::As<Collider>(component.get())) visit(*collider);
  }
  for (const SceneObject* child : object.Children()) {
    if (child->ActiveSelf()) ForEachColliderBelow(*child, visit);
  }
}

}  // namespace

namespace physics_detail {

void BodyEntry::Recycle(Rigidbody& owner) {
  body = &owner;
  object = &owner.Owner();
  freshBody = true;
  solids.clear();
  triggers.clear();
  kinematic = false;
  inWorld = false;
  loose = false;
  aside = false;
  childPlacements = false;
  comOffset = vec3(0.0f);
  scale = vec3(1.0f);
  stamp = 0;
}

void BodyEntry::MakeFreshBody(std::int32_t index, btCollisionShape& emptyShape) {
  freshBody = false;
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &emptyShape);
  if (rigid) {
    // Out of the world since its last owner left: a new body in the same storage starts from
    // Bullet's defaults, exactly as a newly allocated one would.
    rigid->~btRigidBody();
    new (rigid.get()) btRigidBody(info);
  } else {
    rigid = std::make_unique<btRigidBody>(info);
  }
  rigid->setUserIndex(index);
  rigid->setUserIndex2(kBodyObject);
}

}  // namespace physics_detail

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
  entry.Recycle(body);
  entry.targeted = body.hasMoveTarget_ || body.hasRotationTarget_;
  body.link_.Set(&owner, index);
  ++liveBodies;

  // Colliders already in the world below this body now belong to it (or to a nearer body).
  ForEachColliderBelow(body.Owner(), [&](Collider& collider) {
    if (collider.link_.world == &owner) Attach(collider.link_.index, false);
  });
  Refresh(index);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
  const std::int32_t index = body.link_.index;
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  SaveVelocities(entry);
  TakeOutOfWorld(entry);
  entry.stale = false;
  entry.aside = false;
  body.link_.Reset();
  entry.body = nullptr;

  leaving.assign(entry.solids.begin(), entry.solids.end());
  leaving.insert(leaving.end(), entry.triggers.begin(), entry.triggers.end());
  entry.solids.clear();
  entry.triggers.clear();
  for (std::int32_t member : leaving) {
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
  leaving.clear();
  freeBodies.push_back(index);  // its Bullet body stays for the next one to join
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
  // Bullet never wakes a kinematic body itself; a dynamic one is woken by whoever moved it.
  if (entry.kinematic) entry.rigid->activate(true);
  Watch(index);
  // A teleport must not read as a fast move: a kinematic body's velocity comes from the difference.
  if (teleport) entry.rigid->setInterpolationWorldTransform(centre);
  for (std::int32_t member : entry.triggers) {
    ColliderEntry& trigger = colliders[static_cast<std::size_t>(member)];
    PlaceStandalone(trigger, objectPlacement * trigger.local);
  }
}

void PhysicsWorld::Impl::Watch(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  if (entry.watched) return;
  entry.watched = true;
  watched.push_back(index);
}

void PhysicsWorld::Impl::SaveVelocities(BodyEntry& entry) {
  if (!entry.body || !entry.inWorld || entry.kinematic) return;
  entry.body->velocity_ = FromBt(entry.rigid->getLinearVelocity());
  entry.body->angularVelocity_ = FromBt(entry.rigid->getAngularVelocity());
}

void PhysicsWorld::Impl::RebuildBody(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  Rigidbody& body = *entry.body;
  entry.stale = false;
  SaveVelocities(entry);
  TakeOutOfWorld(entry);
  if (entry.freshBody) entry.MakeFreshBody(index, emptyShape);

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
    if (!collider.shapeCurrent || scale != collider.scale) BuildShape(collider);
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
  if (entry.solids.size() == 1 &&
      NearlyIdentity(fromCentre * colliders[static_cast<std::size_t>(entry.solids[0])].local)) {
    shape = colliders[static_cast<std::size_t>(entry.solids[0])].shape.get();
  } else if (!entry.solids.empty()) {
    if (entry.compound) {
      // Emptied and refilled: the children's list keeps its capacity.
      while (entry.compound->getNumChildShapes() > 0)
        entry.compound->removeChildShapeByIndex(entry.compound->getNumChildShapes() - 1);
      entry.compound->recalculateLocalAabb();
    } else {
      entry.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(entry.solids.size()));
    }
    for (std::int32_t member : entry.solids) {
      ColliderEntry& collider = colliders[static_cast<std::size_t>(member)];
      entry.compound->addChildShape(fromCentre * collider.local, collider.shape.get());
    }
    shape = entry.compound.get();
  }
  entry.rigid->setCollisionShape(shape);

  entry.kinematic = body.isKinematic_;
  entry.aside = entry.kinematic && entry.solids.empty() && entry.triggers.empty();
  if (entry.aside) return;  // its placement is its object's (see SyncBeforeStep)
  ApplyMotionType(index);
  PlaceBody(index, placement, true);
  AddToWorld(entry);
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
    trigger.object->forceActivationState(ACTIVE_TAG);
    trigger.object->setUserIndex(member);
    trigger.object->setUserIndex2(kColliderObject);
    PlaceStandalone(trigger, placement * trigger.local);
    world.addCollisionObject(trigger.object.get(), kBodyTrigger, MaskOf(kBodyTrigger));
    trigger.objectInWorld = true;
  }
}

void PhysicsWorld::Impl::AddToWorld(BodyEntry& entry) {
  const int group = entry.kinematic ? kKinematic : kDynamic;
  // A body without a solid collider touches nothing (its triggers are objects of their own): it
  // pairs with nothing, so a flight of thrown props costs the broadphase no pair.
  const bool solid = entry.rigid->getCollisionShape() != &emptyShape;
  entry.loose = !entry.kinematic && !solid && entry.triggers.empty();
  if (entry.loose) {
    ++looseBodies;
  } else {
    world.addRigidBody(entry.rigid.get(), group, solid ? MaskOf(group) : 0);
  }
  entry.inWorld = true;
  const std::int32_t index = entry.rigid->getUserIndex();
  if (!entry.kinematic) {
    entry.dynamicAt = static_cast<std::int32_t>(dynamicBodies.size());
    dynamicBodies.push_back(index);
  }
  // Bullet puts a kinematic body it takes in to sleep: it is new here, so it is awake for a step.
  if (entry.kinematic) entry.rigid->activate(true);
  Watch(index);
}

void PhysicsWorld::Impl::TakeOutOfWorld(BodyEntry& entry) {
  if (!entry.inWorld) return;
  if (entry.loose) {
    --looseBodies;
  } else {
    world.removeRigidBody(entry.rigid.get());
  }
  entry.inWorld = false;
  entry.loose = false;
  if (entry.dynamicAt < 0) return;
  const std::int32_t last = dynamicBodies.back();
  dynamicBodies[static_cast<std::size_t>(entry.dynamicAt)] = last;
  bodies[static_cast<std::size_t>(last)].dynamicAt = entry.dynamicAt;
  dynamicBodies.pop_back();
  entry.dynamicAt = -1;
}

void PhysicsWorld::Impl::ApplyMotionType(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  btRigidBody& rigid = *entry.rigid;
  if (entry.kinematic) {
    rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    // Awake in the steps it moves in (see WriteBackAfterStep).
    rigid.forceActivationState(ACTIVE_TAG);
  } else {
    const float mass = entry.body->mass_;  // positive: SetMass sees to it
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
  if (entry.stale) return;  // its rebuild applies it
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
  Settle(index);
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  Rigidbody& body = *entry.body;
  if (entry.kinematic == body.isKinematic_) return;
  if (entry.aside) {
    RebuildBody(index);  // into Bullet's world where its object stands, with the velocity it keeps
    return;
  }
  SaveVelocities(entry);
  const btTransform placement = ObjectPlacementOf(entry);
  TakeOutOfWorld(entry);
  entry.kinematic = body.isKinematic_;
  if (entry.kinematic) {
    body.velocity_ = vec3(0.0f);
    body.angularVelocity_ = vec3(0.0f);
  }
  ApplyMotionType(index);
  PlaceBody(index, placement, true);
  AddToWorld(entry);
  ApplyGravity(index);
  if (!entry.kinematic) {
    entry.rigid->activate(true);
    entry.rigid->setLinearVelocity(ToBt(body.velocity_));
    entry.rigid->setAngularVelocity(ToBt(body.angularVelocity_));
  }
}

void PhysicsWorld::Impl::Refresh(std::int32_t index) {
  BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
  if (entry.stale) return;
  entry.stale = true;
  staleBodies.push_back(index);
}

void PhysicsWorld::Impl::Settle(std::int32_t index) {
  if (bodies[static_cast<std::size_t>(index)].stale) RebuildBody(index);
}

void PhysicsWorld::Impl::SettleAll() {
  // By index: a rebuild lists nothing new, but the list is walked in the order bodies went stale,
  // which keeps the order they enter Bullet's world (and so the simulation) the same run to run.
  for (std::size_t i = 0; i < staleBodies.size(); ++i) {
    const std::int32_t index = staleBodies[i];
    if (index < 0) {
      JoinStatic(~index);
      continue;
    }
    const BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
    if (entry.body && entry.stale) RebuildBody(index);  // else left, rebuilt already, or listed twice
  }
  staleBodies.clear();
}

}  // namespace engine
