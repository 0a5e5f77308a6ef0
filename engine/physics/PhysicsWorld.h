#pragma once
// The physics world: rigid bodies, colliders and trigger contacts on a fixed step. It is a frame
// system: the driver (app or test) owns one and adds it with runtime.AddSystem(world); bodies and
// colliders find it through Runtime::Current().GetSystem<PhysicsWorld>() when they are enabled.
// Without one they log once and do nothing (a move-position then moves the transform at once).
//
// One step (FixedStep, after every component's OnFixedUpdate):
//   0. bodies that joined or changed since the last step (colliders, mass, centre of mass) are
//      built in Bullet's world, once each; one that joined and left in between never gets there;
//   1. kinematic bodies take their move-position / move-rotation target, or their transform when
//      it changed (a teleport); dynamic bodies whose transform was changed by code are teleported;
//      static colliders follow their transform when it changed;
//   2. the simulation steps by dt (never calling game code);
//   3. dynamic bodies write their placement back to their transforms, kinematic bodies their target;
//   4. trigger pairs that started to overlap in this step are sorted by the colliders' registration
//      order and dispatched (OnTriggerEnter).
//
// Trigger rule: a pair reports a contact when at least one of the two colliders is a trigger and at
// least one of them belongs to a rigid body (kinematic or dynamic), and the two do not belong to
// the same body. So a static trigger sees moving bodies but not static colliders, and two triggers
// of two bodies see each other. The contact is reported once, when the pair starts to overlap; a
// pair whose collider left the world (disabled, object inactive, body disabled) starts again when
// it comes back. Each side's object and, when different, the object of that side's rigid body get
// OnTriggerEnter with the other side's collider; the trigger side goes first (for two triggers,
// the one registered first). A receiving object gets a contact once even if it plays two roles.
//
// Colliders created or enabled during the dispatch take part from the next step; a collider
// disabled during the dispatch gets no further contacts in it.
//
// Triggers that belong to a dynamic body follow it with the placement of the previous step (the
// contacts of a step are found before the bodies move in it), as every collider does.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class PhysicsWorld;

namespace physics_detail {
// A component's entry in a world. A copy (Instantiate) starts outside every world.
struct WorldLink {
  PhysicsWorld* world = nullptr;
  std::int32_t index = -1;
  WorldLink() = default;
  WorldLink(const WorldLink&) {}
  WorldLink& operator=(const WorldLink&) { return *this; }
  void Set(PhysicsWorld* w, std::int32_t i) {
    world = w;
    index = i;
  }
  void Reset() { Set(nullptr, -1); }
};
}  // namespace physics_detail

class PhysicsWorld : public FrameSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current runtime, or null (logged once per program run).
  static PhysicsWorld* Find(const char* askingKind, const std::string& objectName);

  vec3 Gravity() const { return gravity_; }
  void SetGravity(const vec3& gravity);

  // Contact manifolds and pair algorithms Bullet keeps ready in pools of this many each, made
  // with the world; past that it takes them from the heap. The game has at most 3 at once (bot
  // play, 20 attempts of seeds 1 to 3); Bullet's own default, 4096 each, is 4.4 MB.
  static constexpr int kContactPoolSize = 128;

  // One physics step of dt seconds (the runtime calls it every 0.02 s of game time).
  void FixedStep(float dt) override;

  std::size_t BodyCount() const;
  std::size_t ColliderCount() const;  // colliders taking part (static or attached to a body)
  std::uint64_t StepCount() const { return steps_; }
  std::uint64_t ContactCount() const;  // trigger contacts dispatched so far
  // Simulated objects awake now (bodies and the volumes of their own): what the next step works on.
  std::size_t AwakeCount() const;
  // Objects simulated now, awake or not. A kinematic body with no collider is none: it can push
  // nothing and report nothing, so it stays out until it turns dynamic or gains one (a standing
  // prop of the game).
  std::size_t SimulatedCount() const;
  // Those of them in Bullet's world. A dynamic body with no collider (a thrown prop) is not: it
  // can touch nothing, so the world moves it by itself, as Bullet's step would, and Bullet's
  // bounding-box tree, islands and solver never see it.
  std::size_t BulletObjectCount() const;

  struct Impl;  // Bullet's objects and the entries of bodies and colliders (WorldState.h)

 private:
  friend class Rigidbody;
  friend class Collider;
  Impl& State() { return *impl_; }

  vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint64_t steps_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
