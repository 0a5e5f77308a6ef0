#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/WorldState.h"

namespace engine {

namespace physics_detail {

int MaskOf(int group) {
  switch (group) {
    case kDynamic: return kAllGroups;
    case kStatic: return kDynamic | kBodyTrigger;
    case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
    case kBodyTrigger: return kAllGroups;
    default: return kAllGroups;
  }
}

namespace {
std::uint64_t Mix(std::uint64_t stamp, std::uint64_t value) {
  stamp ^= value;
  stamp *= 0xff51afd7ed558ccdull;
  return stamp ^ (stamp >> 33);
}
}  // namespace

std::uint64_t ChainStamp(const SceneObject& object, const SceneObject* stop) {
  // Each transform's version only grows, so mixing (identity, version) pairs of the chain gives a
  // value that changes with any of them, and with a new parent anywhere up the chain.
  std::uint64_t stamp = 0x9e3779b97f4a7c15ull;
  for (const SceneObject* at = &object; at && at != stop; at = at->Parent())
    stamp = Mix(stamp, reinterpret_cast<std::uintptr_t>(at) + at->transform.Version());
  return stamp;
}

btVector3 ToBt(const vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
vec3 FromBt(const btVector3& v) {
  return vec3(v.x(), v.y(), v.z());
}
quat FromBt(const btQuaternion& q) {
  return quat(q.w(), q.x(), q.y(), q.z());
}

btTransform WorldPlacement(const SceneObject& object) {
  return btTransform(ToBt(object.transform.Rotation()), ToBt(object.transform.Position()));
}

}  // namespace physics_detail

using namespace physics_detail;

namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kContactPoolSize;
  return info;
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& world_)
    : owner(world_), configuration(PoolSizes()), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
  // Same creation order and inputs give the same run only if pairs are solved in a fixed order.
  world.getDispatchInfo().m_deterministicOverlappingPairs = true;
  // Only what is awake gets its bounds worked out again each step: a prop or a volume that stands
  // still sleeps, and everything that moves it wakes it first (PlaceBody, PlaceStandalone).
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(owner.Gravity()));
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world walks its objects when it goes; take ours out first.
  for (ColliderEntry& entry : colliders) {
    if (entry.objectInWorld) world.removeCollisionObject(entry.object.get());
    if (entry.collider) entry.collider->link_.Reset();
  }
  for (BodyEntry& entry : bodies) {
    if (entry.inWorld && !entry.loose) world.removeRigidBody(entry.rigid.get());
    if (entry.body) entry.body->link_.Reset();
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  if (Runtime::Exists()) Runtime::Current().RemoveSystem(*this);
}

PhysicsWorld* PhysicsWorld::Find(const char* askingKind, const std::string& objectName) {
  PhysicsWorld* found = Runtime::Exists() ? Runtime::Current().GetSystem<PhysicsWorld>() : nullptr;
  static bool warned = false;
  if (!found && !warned) {
    warned = true;
    Log::Error(std::string(askingKind) + " on '" + objectName +
               "': no PhysicsWorld was added to the runtime (runtime.AddSystem(world)); bodies and "
               "colliders do nothing until one is");
  }
  return found;
}

void PhysicsWorld::SetGravity(const vec3& gravity) {
  gravity_ = gravity;
  // Bullet hands the new gravity only to awake bodies that use the world's: wake them first.
  for (BodyEntry& entry : impl_->bodies) {
    if (!entry.inWorld || entry.kinematic) continue;
    entry.rigid->activate(true);
    // Bullet's world hands it to its own bodies; a loose one takes it here, as they do.
    if (entry.loose && !(entry.rigid->getFlags() & BT_DISABLE_WORLD_GRAVITY)) entry.rigid->setGravity(ToBt(gravity));
  }
  impl_->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::FixedStep(float dt) {
  if (dt <= 0.0f) return;
  ++steps_;
  impl_->SyncBeforeStep();
  impl_->IntegrateLoose(dt);
  impl_->world.stepSimulation(dt, 1, dt);
  impl_->WriteBackAfterStep();
  impl_->CollectTriggerPairs();
  impl_->DispatchEntered();
}

std::size_t PhysicsWorld::BodyCount() const {
  return impl_->liveBodies;
}
std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->liveColliders;
}

std::size_t PhysicsWorld::AwakeCount() const {
  const btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
  std::size_t awake = 0;
  for (int i = 0; i < objects.size(); ++i) awake += objects[i]->isActive() ? 1 : 0;
  for (std::int32_t index : impl_->dynamicBodies) {
    const BodyEntry& entry = impl_->bodies[static_cast<std::size_t>(index)];
    awake += entry.loose && entry.rigid->isActive() ? 1 : 0;
  }
  return awake;
}

std::size_t PhysicsWorld::SimulatedCount() const {
  return BulletObjectCount() + impl_->looseBodies;
}

std::size_t PhysicsWorld::BulletObjectCount() const {
  return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::uint64_t PhysicsWorld::ContactCount() const {
  return impl_->contactsDispatched;
}

}  // namespace engine
