// The world's colliders: joining and leaving, their shapes, and which body each belongs to.

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet keeps a margin inside a box; a thin box gets a thinner margin so it keeps its size.
constexpr float kDefaultMargin = 0.04f;
constexpr float kMinExtent = 1e-4f;

std::string Describe(const Collider& collider) {
  return std::string(collider.KindName()) + " on '" + collider.Owner().Name() + "'";
}

// A new shape of type T in `shape`: built in the storage of the one there when that is a T (the
// objects using it are out of the world or about to be re-added), else newly allocated.
template <class T, class... Args>
T& Rebuild(std::unique_ptr<btCollisionShape>& shape, int type, Args&&... args) {
  if (shape && shape->getShapeType() == type) {
    auto* same = static_cast<T*>(shape.get());
    same->~T();
    return *new (same) T(std::forward<Args>(args)...);
  }
  shape = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T&>(*shape);
}

}  // namespace

void physics_detail::ColliderEntry::Recycle(Collider& owner, std::uint32_t registration) {
  collider = &owner;
  order = registration;
  body = -1;
  pending = false;
  trigger = owner.IsTrigger();
  shapeCurrent = false;
  objectInWorld = false;
  joining = false;
  local = btTransform::getIdentity();
  stamp = 0;
  scale = vec3(1.0f);
  if (object) {
    object->~btCollisionObject();
    new (object.get()) btCollisionObject();
  }
}

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
  std::int32_t index;
  if (!freeColliders.empty()) {
    index = freeColliders.back();
    freeColliders.pop_back();
  } else {
    index = static_cast<std::int32_t>(colliders.size());
    colliders.emplace_back();
  }
  colliders[static_cast<std::size_t>(index)].Recycle(collider, nextOrder++);
  collider.link_.Set(&owner, index);
  ++liveColliders;
  Attach(index, true);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
  const std::int32_t index = collider.link_.index;
  Detach(index, true);
  colliders[static_cast<std::size_t>(index)].collider = nullptr;  // its Bullet objects stay for the next
  collider.link_.Reset();
  freeColliders.push_back(index);
  --liveColliders;
}

void PhysicsWorld::Impl::ColliderChanged(Collider& collider) {
  // Size, centre or trigger flag: rebuild the shape and rejoin. Pairs are kept, so a collider that
  // still overlaps after the change reports nothing new.
  const std::int32_t index = collider.link_.index;
  ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
  entry.trigger = collider.isTrigger_;
  entry.shapeCurrent = false;
  if (entry.body >= 0) {
    // Its body rebuilds its shape; a trigger flag change moves it between the body's lists.
    BodyEntry& body = bodies[static_cast<std::size_t>(entry.body)];
    std::erase(body.solids, index);
    std::erase(body.triggers, index);
    if (entry.objectInWorld) world.removeCollisionObject(entry.object.get());
    entry.objectInWorld = false;
    (entry.trigger ? body.triggers : body.solids).push_back(index);
    Refresh(entry.body);
    return;
  }
  Detach(index, false);
  Attach(index, true);
}

void PhysicsWorld::Impl::Attach(std::int32_t index, bool rebuild) {
  ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
  Collider& collider = *entry.collider;
  Rigidbody* target = nullptr;
  for (SceneObject* at = &collider.Owner(); at && !target; at = at->Parent()) {
    Rigidbody* body = at->Get<Rigidbody>();
    if (body && body->link_.world == &owner) target = body;
  }
  if (!entry.pending && target && entry.body == target->link_.index) return;
  // Joining another body (or none) changes which of its pairs report: they start afresh.
  Detach(index, entry.pending || entry.body != (target ? target->link_.index : -1));
  entry.pending = false;

  if (target) {
    const std::int32_t bodyIndex = target->link_.index;
    BodyEntry& body = bodies[static_cast<std::size_t>(bodyIndex)];
    entry.body = bodyIndex;
    (entry.trigger ? body.triggers : body.solids).push_back(index);
    if (rebuild) Refresh(bodyIndex);
    return;
  }

  // Static: its shape now (a bad size is told when it is added), and it joins Bullet's world with
  // the bodies before the next step, in the order they all came (Bullet's bounding-volume tree is
  // only as good as that order).
  if (!entry.shapeCurrent || collider.Owner().transform.LossyScale() != entry.scale) BuildShape(entry);
  entry.joining = true;
  staleBodies.push_back(~index);
}

void PhysicsWorld::Impl::JoinStatic(std::int32_t index) {
  ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
  if (!entry.collider || !entry.joining) return;
  entry.joining = false;
  Collider& collider = *entry.collider;
  SceneObject& holder = collider.Owner();
  if (!entry.shapeCurrent || holder.transform.LossyScale() != entry.scale) BuildShape(entry);
  if (!entry.object) entry.object = std::make_unique<btCollisionObject>();
  entry.object->setCollisionShape(entry.shape.get());
  entry.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  entry.object->setUserIndex(index);
  entry.object->setUserIndex2(kColliderObject);
  entry.stamp = PlacementStamp(holder);
  PlaceStandalone(entry, WorldPlacement(holder) *
                             btTransform(btQuaternion::getIdentity(), ToBt(collider.Center() * entry.scale)));
  const int group = entry.trigger ? kStaticTrigger : kStatic;
  world.addCollisionObject(entry.object.get(), group, MaskOf(group));
  entry.objectInWorld = true;
  entry.staticAt = static_cast<std::int32_t>(statics.size());
  statics.push_back(index);
}

void PhysicsWorld::Impl::Detach(std::int32_t index, bool forget) {
  ColliderEntry& entry = colliders[static_cast<std::size_t>(index)];
  if (entry.objectInWorld) world.removeCollisionObject(entry.object.get());
  entry.objectInWorld = false;
  entry.joining = false;
  if (entry.staticAt >= 0) {
    const std::int32_t last = statics.back();
    statics[static_cast<std::size_t>(entry.staticAt)] = last;
    colliders[static_cast<std::size_t>(last)].staticAt = entry.staticAt;
    statics.pop_back();
    entry.staticAt = -1;
  }
  if (entry.body >= 0) {
    const std::int32_t bodyIndex = entry.body;
    BodyEntry& body = bodies[static_cast<std::size_t>(bodyIndex)];
    std::erase(body.solids, index);
    std::erase(body.triggers, index);
    entry.body = -1;
    if (body.body) Refresh(bodyIndex);
  }
  if (forget) ForgetPairsOf(entry.order);
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& entry) {
  Collider& collider = *entry.collider;
  entry.scale = collider.Owner().transform.LossyScale();
  vec3 half = collider.HalfExtents();
  if (half.x < 0.0f || half.y < 0.0f || half.z < 0.0f || !std::isfinite(half.x + half.y + half.z)) {
    Log::Error(Describe(collider) + ": size " + std::to_string(half.x * 2) + " x " +
               std::to_string(half.y * 2) + " x " + std::to_string(half.z * 2) +
               " is negative or not a number; using its absolute value");
    half = glm::abs(half);
    if (!std::isfinite(half.x + half.y + half.z)) half = vec3(0.5f);
  }
  const vec3 scale = glm::abs(entry.scale);
  entry.shapeCurrent = true;
  if (collider.GetShape() == Collider::Shape::Sphere) {
    const float radius = std::max(half.x * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    Rebuild<btSphereShape>(entry.shape, SPHERE_SHAPE_PROXYTYPE, radius);
    return;
  }
  half = glm::max(half * scale, vec3(kMinExtent));
  btBoxShape& box = Rebuild<btBoxShape>(entry.shape, BOX_SHAPE_PROXYTYPE, ToBt(half));
  const float smallest = std::min({half.x, half.y, half.z});
  if (smallest < kDefaultMargin * 5.0f) box.setMargin(smallest * 0.2f);
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderEntry& entry, const btTransform& placement) {
  if (!entry.object) return;
  entry.object->setWorldTransform(placement);
  entry.object->setInterpolationWorldTransform(placement);
  entry.object->activate(true);
  // A volume of a body sleeps with it (its body is watched); one without a body after the step.
  if (entry.body < 0 && !entry.watched) {
    entry.watched = true;
    wokenStatics.push_back(static_cast<std::int32_t>(&entry - colliders.data()));
  }
}

}  // namespace engine
