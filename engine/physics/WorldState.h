#pragma once
// Private to engine/physics: Bullet's objects and the world's entries for bodies and colliders.
// Components reach their entry through their WorldLink's index; entries point back at them.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class SceneObject;

namespace physics_detail {

// Broadphase groups. Bullet pairs two objects when each one's group is in the other's mask; the
// masks leave out every pair that can neither push nor report (static with static or kinematic,
// kinematic with kinematic, a static trigger with a static collider).
enum Group : int {
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kStaticTrigger = 32,
  kBodyTrigger = 64,
};
constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;
int MaskOf(int group);

// A stamp of the local placements from `object` up to (not including) `stop`: it changes whenever
// any of those transforms changes, or the chain of parents does. Without `stop`, the whole chain:
// the object's own version with its parent's world matrix version, which needs no walk.
std::uint64_t ChainStamp(const SceneObject& object, const SceneObject* stop);
inline std::uint64_t PlacementStamp(const SceneObject& object, const SceneObject* stop = nullptr) {
  if (stop) return ChainStamp(object, stop);
  // The object's own version, and its parent's world matrix version, which changes with anything
  // above. Neither needs this object's world matrix worked out (a body Bullet moved is stamped
  // right after its write-back; the matrix waits for whoever draws it).
  const SceneObject* parent = object.Parent();
  if (!parent) return object.transform.Version();
  return object.transform.Version() + ((parent->transform.WorldVersion() << 32) ^
                                       (reinterpret_cast<std::uintptr_t>(parent) * 0x9e3779b97f4a7c15ull));
}

btVector3 ToBt(const vec3& v);
btQuaternion ToBt(const quat& q);
vec3 FromBt(const btVector3& v);
quat FromBt(const btQuaternion& q);
// The object's world position and rotation (scale left out).
btTransform WorldPlacement(const SceneObject& object);

// What a Bullet object stands for: user index = entry index, user index 2 = one of these.
enum ObjectKind : int { kColliderObject = 0, kBodyObject = 1 };

// A free entry keeps its Bullet objects and the capacity of its lists for the next component that
// joins, so leaving and re-entering the world makes no new Bullet body, shape or list once the world
// has grown (bench_prop_pool counts the allocations of a pooled cycle).
struct ColliderEntry {
  Collider* collider = nullptr;  // null: a free entry
  std::uint32_t order = 0;       // registration order: sorts contacts
  std::int32_t body = -1;        // body entry, or -1 when static (or pending)
  bool pending = false;          // waiting for its body to come back; out of the world
  bool trigger = false;
  std::unique_ptr<btCollisionShape> shape;
  bool shapeCurrent = false;  // `shape` has the collider's kind and size (a kept one may not)
  // Static colliders and triggers have their own Bullet object; solid colliders of a body are a
  // part of the body's shape.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  bool joining = false;  // static, waiting to join Bullet's world before the next step (listed)
  std::int32_t staticAt = -1;  // its place in the world's `statics` while it is there as a static
  bool Present() const { return objectInWorld || joining; }  // static: in the world as everything else sees it
  btTransform local = btTransform::getIdentity();  // placement in the body's frame, centre included
  std::uint64_t stamp = 0;  // static: the object's placement; attached: up to the body's object
  vec3 scale{1.0f};         // the object's scale the shape was built for
  bool watched = false;     // listed in the world's `wokenStatics` for the end of the step

  // A fresh entry for `owner`, in the storage of this one.
  void Recycle(Collider& owner, std::uint32_t registration);
};

struct BodyEntry {
  // What a step's walk reads of every body first, together.
  Rigidbody* body = nullptr;  // null: a free entry
  SceneObject* object = nullptr;  // the body's object
  std::uint64_t stamp = 0;
  bool inWorld = false;  // simulated now: in Bullet's world, or loose (below)
  // Dynamic with nothing to touch (no solid collider, no volume): it flies alone, so the layer
  // moves it as Bullet's step would (IntegrateLoose), and Bullet's broadphase, islands and solver
  // are spared it. `inWorld` is set for it too: to everything else it is a simulated body.
  bool loose = false;
  // Kinematic with nothing to touch (no solid collider, no volume): it can push nothing and
  // report nothing, so Bullet's world is spared it until it turns dynamic or gains a collider.
  bool aside = false;
  bool kinematic = false;
  bool childPlacements = false;  // a collider sits on another object than the body's
  bool targeted = false;         // a move-position or move-rotation may be waiting (the body has them)
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;  // when the body has several or offset solids
  std::vector<std::int32_t> solids;           // collider entries, in compound child order
  std::vector<std::int32_t> triggers;         // collider entries with their own object
  // Its Bullet body waits to be rebuilt (Refresh), at the latest before the next step.
  bool stale = false;
  bool Present() const { return inWorld || stale || aside; }  // in the world as everything else sees it
  vec3 comOffset{0.0f};  // centre of mass from the object's origin, scaled, object axes
  vec3 scale{1.0f};

  bool freshBody = false;  // the Bullet body is made anew (in the kept storage) at the next rebuild
  bool watched = false;    // listed in the world's `watched` for the end of the step
  std::int32_t dynamicAt = -1;  // its place in the world's `dynamicBodies` while listed there

  // A fresh entry for `owner`, in the storage of this one.
  void Recycle(Rigidbody& owner);
  void MakeFreshBody(std::int32_t index, btCollisionShape& emptyShape);
};

struct TriggerPair {
  std::uint64_t key;  // (lower order << 32) | higher order
  std::int32_t a;     // collider entries, a of the lower order
  std::int32_t b;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btEmptyShape emptyShape;

  std::vector<physics_detail::BodyEntry> bodies;
  std::vector<physics_detail::ColliderEntry> colliders;
  std::vector<std::int32_t> freeBodies;
  std::vector<std::int32_t> freeColliders;
  std::vector<std::int32_t> leaving;      // RemoveBody's list of the colliders it lets go
  // Bodies in the order they became stale, and static colliders waiting to join (~index), in the
  // order they came.
  std::vector<std::int32_t> staleBodies;
  // What the end of a step looks at, instead of every body and collider: the bodies placed or put
  // in the world since the last step (a kinematic one is awake for that step only) and dynamic ones
  // with volumes that were awake after it (their volumes sleep with them); the dynamic bodies in
  // Bullet's world (those awake after the step are written back); colliders without a body that
  // were placed (they sleep after the step that worked out their bounds).
  std::vector<std::int32_t> watched;
  std::vector<std::int32_t> dynamicBodies;  // in no order: a body leaving swaps the last into its place
  std::size_t looseBodies = 0;  // of them, those moved outside Bullet's world (BodyEntry::loose)
  std::vector<std::int32_t> wokenStatics;
  std::vector<std::int32_t> statics;  // colliders in Bullet's world without a body, in no order
  std::vector<std::int32_t> rescaled;  // statics found with a new scale before a step
  std::uint32_t nextOrder = 1;
  std::size_t liveBodies = 0;
  std::size_t liveColliders = 0;
  std::uint64_t contactsDispatched = 0;

  // Trigger pairs overlapping after the last step (sorted by key), this step's, and the new ones.
  std::vector<physics_detail::TriggerPair> previous;
  std::vector<physics_detail::TriggerPair> current;
  std::vector<physics_detail::TriggerPair> entered;

  // Bodies (Bodies.cpp).
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  // Rebuilds the body's Bullet side from its colliders and object and puts it back in the world.
  void RebuildBody(std::int32_t index);
  // A body whose colliders or settings changed is rebuilt once, before the next step or when code
  // asks for something Bullet holds (Settle), not at every change: an object activated and
  // deactivated between two steps, a body joined by its colliders one by one, costs Bullet nothing.
  void Refresh(std::int32_t index);
  void Settle(std::int32_t index);
  void SettleAll();
  void AddToWorld(physics_detail::BodyEntry& entry);  // in its group, with its shape set
  void TakeOutOfWorld(physics_detail::BodyEntry& entry);
  void ApplyMotionType(std::int32_t index);
  void SetMotion(std::int32_t index);  // kinematic <-> dynamic
  void ApplyGravity(std::int32_t index);
  void PlaceBody(std::int32_t index, const btTransform& objectPlacement, bool teleport);
  btTransform ObjectPlacementOf(const physics_detail::BodyEntry& entry) const;
  void SaveVelocities(physics_detail::BodyEntry& entry);
  void Watch(std::int32_t index);  // looked at after the next step
  // Without a solid collider or a volume: pairs with nothing, so no other body can wake it.
  bool StandsAlone(const physics_detail::BodyEntry& entry) const;

  // Colliders (Colliders.cpp).
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  // Finds the body the collider belongs to now and moves it there (or makes it static).
  void Attach(std::int32_t index, bool rebuild);
  void Detach(std::int32_t index, bool forget);
  void JoinStatic(std::int32_t index);  // a static collider waiting to join goes into Bullet's world
  void BuildShape(physics_detail::ColliderEntry& entry);
  void PlaceStandalone(physics_detail::ColliderEntry& entry, const btTransform& placement);

  // The step (Step.cpp).
  void SyncBeforeStep();
  void MoveAside(physics_detail::BodyEntry& entry);  // a body kept out of Bullet's world reaches its targets
  void WriteBackAfterStep();
  // Moves the loose bodies by one step of dt, with Bullet's own single-body steps in Bullet's order.
  void IntegrateLoose(float dt);
  void CollectTriggerPairs();
  void DispatchEntered();
  void ForgetPairsOf(std::uint32_t order);
  // The collider entry a Bullet object stands for (child: the compound part), or -1.
  std::int32_t ColliderAt(const btCollisionObject& object, int child) const;
  // Still in the world as the collider registered with that order.
  bool Participates(std::int32_t index, std::uint32_t order) const;

  Rigidbody* BodyOf(const physics_detail::ColliderEntry& entry) const {
    return entry.body >= 0 ? bodies[static_cast<std::size_t>(entry.body)].body : nullptr;
  }
};

}  // namespace engine
