// One physics step around Bullet's: placements in, placements out, trigger pairs found and sent.

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

using namespace physics_detail;

namespace {

// Every transform from `object` up is the identity (as a pool or a folder object usually is).
bool IdentityChain(const SceneObject* object) {
  for (; object; object = object->Parent()) {
    const Transform& t = object->transform;
    if (t.LocalPosition() != vec3(0.0f) || t.LocalRotation() != quat(1.0f, 0.0f, 0.0f, 0.0f) ||
        t.LocalScale() != vec3(1.0f))
      return false;
  }
  return true;
}

// Writes a world placement to an object's transform; the local placement of a root object, or of
// one under parents that are all the identity, is its world one, which spares the parents' inverse.
void WriteTransform(SceneObject& object, const btTransform& placement, bool position, bool rotation) {
  Transform& transform = object.transform;
  if (IdentityChain(object.Parent())) {
    if (position) transform.SetLocalPosition(FromBt(placement.getOrigin()));
    if (rotation) transform.SetLocalRotation(FromBt(placement.getRotation()));
    return;
  }
  if (position) transform.SetPosition(FromBt(placement.getOrigin()));
  if (rotation) transform.SetRotation(FromBt(placement.getRotation()));
}

// A dynamic body's placement, written to its object: the rotation read once from Bullet's basis
// (not turned into a matrix and back), the origin less the centre of mass.
void WriteBodyPlacement(SceneObject& object, const btTransform& centre, const vec3& comOffset) {
  btQuaternion turn;
  centre.getBasis().getRotation(turn);
  const vec3 position = FromBt(centre.getOrigin() - centre.getBasis() * ToBt(comOffset));
  const quat rotation = FromBt(turn);
  Transform& transform = object.transform;
  if (IdentityChain(object.Parent())) {
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
  } else {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
  }
}

}  // namespace

bool PhysicsWorld::Impl::StandsAlone(const BodyEntry& entry) const {
  return entry.rigid->getCollisionShape() == &emptyShape && entry.triggers.empty();
}

void PhysicsWorld::Impl::SyncBeforeStep() {
  SettleAll();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry& entry = bodies[i];
    if (!entry.body || !entry.inWorld) {
      if (entry.aside && entry.targeted) MoveAside(entry);
      continue;
    }
    SceneObject& object = *entry.object;
    const std::uint64_t stamp = PlacementStamp(object);
    // Most bodies stand still where they were: nothing moved them, nothing waits for them.
    if (stamp == entry.stamp && !entry.targeted && !entry.childPlacements && entry.triggers.empty()) continue;
    const auto index = static_cast<std::int32_t>(i);
    Rigidbody& body = *entry.body;
    bool rebuild = false;
    if (stamp != entry.stamp && object.transform.LossyScale() != entry.scale) rebuild = true;
    if (entry.childPlacements) {
      // A collider on a child object moved or resized relative to its body.
      for (std::int32_t member : entry.solids) {
        const ColliderEntry& c = colliders[static_cast<std::size_t>(member)];
        rebuild = rebuild || c.stamp != PlacementStamp(c.collider->Owner(), &object);
      }
      for (std::int32_t member : entry.triggers) {
        const ColliderEntry& c = colliders[static_cast<std::size_t>(member)];
        rebuild = rebuild || c.stamp != PlacementStamp(c.collider->Owner(), &object);
      }
    }
    if (rebuild) RebuildBody(index);  // also takes the transform's placement

    const bool moving = body.hasMoveTarget_ || body.hasRotationTarget_;
    entry.targeted = moving;
    if (moving) {
      btTransform placement = stamp != entry.stamp ? WorldPlacement(object) : ObjectPlacementOf(entry);
      if (body.hasMoveTarget_) placement.setOrigin(ToBt(body.moveTarget_));
      if (body.hasRotationTarget_) placement.setRotation(ToBt(body.rotationTarget_));
      // A kinematic body sweeps to its target and pushes on the way; a dynamic one is put there.
      PlaceBody(index, placement, !entry.kinematic);
      if (!entry.kinematic) {
        WriteTransform(object, placement, body.hasMoveTarget_, body.hasRotationTarget_);
        body.hasMoveTarget_ = body.hasRotationTarget_ = false;
        entry.stamp = PlacementStamp(object);
        entry.rigid->activate(true);
      }
    } else if (stamp != entry.stamp) {
      PlaceBody(index, WorldPlacement(object), true);
      entry.stamp = stamp;
      if (!entry.kinematic) entry.rigid->activate(true);
    } else if (!entry.kinematic && !entry.triggers.empty() && entry.rigid->isActive()) {
      PlaceBody(index, ObjectPlacementOf(entry), false);  // its triggers follow the last step
    }
  }

  for (std::int32_t index : statics) {
    ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
    SceneObject& holder = entry.collider->Owner();
    const std::uint64_t stamp = PlacementStamp(holder);
    if (stamp == entry.stamp) continue;
    entry.stamp = stamp;
    if (holder.transform.LossyScale() != entry.scale) {
      rescaled.push_back(index);  // leaves `statics`: after this walk
      continue;
    }
    PlaceStandalone(
        entry, WorldPlacement(holder) *
                   btTransform(btQuaternion::getIdentity(), ToBt(entry.collider->Center() * entry.scale)));
    world.updateSingleAabb(entry.object.get());
  }
  for (std::int32_t index : rescaled) ColliderChanged(*colliders[static_cast<std::size_t>(index)].collider);
  rescaled.clear();
  SettleAll();  // a static collider that found a body above, or rescaled
}

void PhysicsWorld::Impl::MoveAside(BodyEntry& entry) {
  // Outside Bullet's world nothing stands in its way: it is at its targets in this step.
  Rigidbody& body = *entry.body;
  if (body.hasMoveTarget_) entry.object->transform.SetPosition(body.moveTarget_);
  if (body.hasRotationTarget_) entry.object->transform.SetRotation(body.rotationTarget_);
  body.hasMoveTarget_ = body.hasRotationTarget_ = false;
  entry.targeted = false;
}

void PhysicsWorld::Impl::IntegrateLoose(float dt) {
  // What Bullet's step does to a dynamic body that is alone in its island, has no contact and no
  // constraint, in its order and with its own functions, so a body moves the same out of its world
  // as in it: gravity as a force; damping; the solver's velocity update (the force and torque over
  // the step, and the implicit gyroscopic term); the move to the new placement; the sleep timer
  // (a body that wanted to sleep falls asleep at the next island pass, as an island of one does);
  // forces cleared. The prediction Bullet makes first only feeds the bounds of a body's swept
  // shape, and is overwritten by the move.
  if (looseBodies == 0) return;  // a world of solid bodies only walks nothing here
  const btVector3 zero(0, 0, 0);
  for (std::int32_t index : dynamicBodies) {
    BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
    if (!entry.loose) continue;
    btRigidBody& rigid = *entry.rigid;
    if (rigid.getActivationState() == ISLAND_SLEEPING && rigid.wantsSleeping()) {
      // Asleep: no gravity, no damping, no move; Bullet only holds it still and clears its forces.
      rigid.setAngularVelocity(zero);
      rigid.setLinearVelocity(zero);
      rigid.clearForces();
      continue;
    }
    if (rigid.isActive()) rigid.applyGravity();
    // Damping scales the velocities by (1 - damping) to the power dt: by exactly 1 without damping
    // (the layer sets none, and its bodies are made without Bullet's additional damping).
    if (rigid.getLinearDamping() != 0.0f || rigid.getAngularDamping() != 0.0f) rigid.applyDamping(dt);
    if (rigid.getActivationState() == WANTS_DEACTIVATION) rigid.setActivationState(ISLAND_SLEEPING);
    rigid.setHitFraction(1.0f);
    if (rigid.isActive()) {
      btVector3 torqueImpulse = rigid.getTotalTorque() * rigid.getInvInertiaTensorWorld() * dt;
      const btVector3 forceImpulse = rigid.getTotalForce() * rigid.getInvMass() * dt;
      if (rigid.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
        torqueImpulse += rigid.computeGyroscopicImpulseImplicit_Body(dt);
      rigid.setLinearVelocity(rigid.getLinearVelocity() + zero + forceImpulse);
      rigid.setAngularVelocity(rigid.getAngularVelocity() + zero + torqueImpulse);
      btTransform moved;
      rigid.predictIntegratedTransform(dt, moved);
      rigid.proceedToTransform(moved);
    }
    rigid.updateDeactivation(dt);
    if (rigid.wantsSleeping()) {
      if (rigid.getActivationState() == ACTIVE_TAG) rigid.setActivationState(WANTS_DEACTIVATION);
      if (rigid.getActivationState() == ISLAND_SLEEPING) {
        rigid.setAngularVelocity(zero);
        rigid.setLinearVelocity(zero);
      }
    } else if (rigid.getActivationState() != DISABLE_DEACTIVATION) {
      rigid.setActivationState(ACTIVE_TAG);
    }
    rigid.clearForces();
  }
}

void PhysicsWorld::Impl::WriteBackAfterStep() {
  // Only the bodies something happened to: those placed or taken in since the last step, dynamic
  // ones awake after it, and dynamic ones with volumes that were awake (see `watched`). Every other
  // body sleeps, as it did after the last step, with nothing to write back. In index order, as a
  // body's transform may sit below another's.
  for (std::int32_t index : dynamicBodies) {
    BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
    if (entry.watched || !entry.rigid->isActive()) continue;
    entry.watched = true;
    watched.push_back(index);
  }
  std::sort(watched.begin(), watched.end());
  std::size_t keep = 0;  // dynamic bodies whose volumes are awake: looked at again after the next step
  for (std::int32_t index : watched) {
    BodyEntry& entry = bodies[static_cast<std::size_t>(index)];
    entry.watched = false;
    if (!entry.body || !entry.inWorld) continue;
    Rigidbody& body = *entry.body;
    // A kinematic body is awake for the steps it moves in (PlaceBody wakes it) and sleeps in the
    // others: two sleepers are not tested against each other, and neither moved, so what they
    // touched stays as it was. Standing still, its velocity is zero, as Bullet would work it out.
    if (entry.kinematic && entry.rigid->isActive()) {
      entry.rigid->forceActivationState(ISLAND_SLEEPING);
      entry.rigid->setLinearVelocity(btVector3(0, 0, 0));
      entry.rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    // A body's volumes sleep with it.
    const bool awake = entry.rigid->isActive();
    for (std::int32_t member : entry.triggers) {
      btCollisionObject& trigger = *colliders[static_cast<std::size_t>(member)].object;
      if (awake != trigger.isActive()) trigger.forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
    if (awake && !entry.triggers.empty()) watched[keep++] = index;
    if (entry.kinematic) {
      if (!body.hasMoveTarget_ && !body.hasRotationTarget_) continue;
      WriteTransform(body.Owner(), ObjectPlacementOf(entry), body.hasMoveTarget_, body.hasRotationTarget_);
      body.hasMoveTarget_ = body.hasRotationTarget_ = false;
    } else {
      if (!awake) continue;  // asleep: nothing moved
      WriteBodyPlacement(body.Owner(), entry.rigid->getWorldTransform(), entry.comOffset);
      // A body that can touch nothing, feels no gravity and stands still would only be worked out
      // in place until Bullet's sleep timer ran out (two seconds): it sleeps now. What moves it (a
      // velocity, gravity, a force, a teleport) wakes it, as it wakes any sleeper.
      if (StandsAlone(entry) && !body.useGravity_ && entry.rigid->getLinearVelocity().isZero() &&
          entry.rigid->getAngularVelocity().isZero())
        entry.rigid->forceActivationState(ISLAND_SLEEPING);
    }
    entry.stamp = PlacementStamp(body.Owner());
  }
  watched.resize(keep);
  for (std::int32_t index : watched) bodies[static_cast<std::size_t>(index)].watched = true;
  // A collider without a body has had its bounds worked out in this step; it sleeps until moved.
  for (std::int32_t index : wokenStatics) {
    ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
    entry.watched = false;
    if (entry.collider && entry.body < 0 && entry.objectInWorld && entry.object->isActive())
      entry.object->forceActivationState(ISLAND_SLEEPING);
  }
  wokenStatics.clear();
}

std::int32_t PhysicsWorld::Impl::ColliderAt(const btCollisionObject& object, int child) const {
  const int index = object.getUserIndex();
  if (object.getUserIndex2() == kColliderObject) return index;
  const BodyEntry& body = bodies[static_cast<std::size_t>(index)];
  if (body.solids.empty()) return -1;
  if (!body.compound) return body.solids[0];
  if (child < 0 || static_cast<std::size_t>(child) >= body.solids.size()) return -1;
  return body.solids[static_cast<std::size_t>(child)];
}

void PhysicsWorld::Impl::CollectTriggerPairs() {
  current.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject& a = *manifold->getBody0();
    const btCollisionObject& b = *manifold->getBody1();
    // Only a trigger's own object has no contact response; pairs without one push, not report.
    if (!((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      continue;
    const std::size_t first = current.size();  // this manifold's pairs (its points mostly repeat one)
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() >= 0.0f) continue;
      // Points carry the child index of a compound on the manifold's own side order.
      const std::int32_t ia = ColliderAt(a, point.m_index0);
      const std::int32_t ib = ColliderAt(b, point.m_index1);
      if (ia < 0 || ib < 0) continue;
      const ColliderEntry& ca = colliders[static_cast<std::size_t>(ia)];
      const ColliderEntry& cb = colliders[static_cast<std::size_t>(ib)];
      if (!ca.trigger && !cb.trigger) continue;
      if ((ca.body < 0 && cb.body < 0) || ca.body == cb.body) continue;
      const bool aFirst = ca.order < cb.order;
      const std::uint32_t low = aFirst ? ca.order : cb.order;
      const std::uint32_t high = aFirst ? cb.order : ca.order;
      const std::uint64_t key = (std::uint64_t{low} << 32) | high;
      if (current.size() > first && current.back().key == key) continue;
      current.push_back({key, aFirst ? ia : ib, aFirst ? ib : ia});
    }
  }
  auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
  auto sameKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; };
  std::sort(current.begin(), current.end(), byKey);
  current.erase(std::unique(current.begin(), current.end(), sameKey), current.end());
  entered.clear();
  std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(),
                      std::back_inserter(entered), byKey);
  previous.swap(current);
}

bool PhysicsWorld::Impl::Participates(std::int32_t index, std::uint32_t order) const {
  const ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
  if (!entry.collider || entry.order != order || entry.pending) return false;
  return entry.body >= 0 ? bodies[static_cast<std::size_t>(entry.body)].Present() : entry.Present();
}

void PhysicsWorld::Impl::DispatchEntered() {
  // `entered` is not touched by the hooks (they change the world, not this step's findings).
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const TriggerPair pair = entered[i];
    const auto lowOrder = static_cast<std::uint32_t>(pair.key >> 32);
    const auto highOrder = static_cast<std::uint32_t>(pair.key & 0xffffffffu);
    // A collider that left the world during this dispatch gets no further contacts in it.
    if (!Participates(pair.a, lowOrder) || !Participates(pair.b, highOrder)) continue;
    ++contactsDispatched;
    const ColliderEntry& first = colliders[static_cast<std::size_t>(pair.a)];
    const ColliderEntry& second = colliders[static_cast<std::size_t>(pair.b)];
    const bool swap = !first.trigger;  // the trigger's side goes first
    Collider* sides[2] = {first.collider, second.collider};
    Rigidbody* owners[2] = {BodyOf(first), BodyOf(second)};
    if (swap) {
      std::swap(sides[0], sides[1]);
      std::swap(owners[0], owners[1]);
    }
    // Copied out first: the hooks may add colliders, which moves the entries.
    SceneObject* receivers[4] = {&sides[0]->Owner(), owners[0] ? &owners[0]->Owner() : nullptr,
                                 &sides[1]->Owner(), owners[1] ? &owners[1]->Owner() : nullptr};
    Collider* others[4] = {sides[1], sides[1], sides[0], sides[0]};
    for (int r = 0; r < 4; ++r) {
      SceneObject* receiver = receivers[r];
      if (!receiver) continue;
      bool seen = false;
      for (int earlier = 0; earlier < r; ++earlier) seen = seen || receivers[earlier] == receiver;
      if (!seen) receiver->NotifyTriggerEnter(*others[r]);
    }
  }
  entered.clear();
}

void PhysicsWorld::Impl::ForgetPairsOf(std::uint32_t order) {
  std::erase_if(previous, [order](const TriggerPair& pair) {
    return static_cast<std::uint32_t>(pair.key >> 32) == order ||
           static_cast<std::uint32_t>(pair.key & 0xffffffffu) == order;
  });
}

}  // namespace engine
