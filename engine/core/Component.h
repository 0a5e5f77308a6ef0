#pragma once
// Components: the behaviour attached to scene objects. This header is the one place that writes
// down the lifecycle and the frame order; tests/engine/core/LifecycleTest.cpp pins it.
//
// Hooks (each at most where stated):
//   OnCreate       once, when the component first becomes part of an active object in a live scene:
//                  during Instantiate, at scene load, at the first activation of an object that
//                  started inactive, or at Add<T>() on an active live object. Runs for a disabled
//                  component of an active object too.
//   OnEnable       each time the component becomes enabled on an active object (right after
//                  OnCreate the first time).
//   OnStart        once, before the component's first fixed, per-frame or late step; in the frame's
//                  first-frame phase (or before a fixed step) after it was first enabled.
//   OnFixedUpdate  every fixed step (0.02 s of game time), while enabled and started.
//   OnUpdate       every frame, while enabled and started.
//   OnLateUpdate   every frame after all OnUpdate calls, while enabled and started.
//   OnTriggerEnter when a collider of this object (or of a rigid body this object owns) starts to
//                  overlap a trigger, after the physics step. Sent to every created component of an
//                  active object, enabled or not.
//   OnDisable      each time an enabled component stops being enabled on an active object
//                  (disabled, object deactivated, or before destruction).
//   OnDestroy      once, when the object or the component is destroyed, if OnCreate ran.
//
// Frame order (Runtime::Step):
//   1. input                         (systems' BeginFrame)
//   2. fixed steps, while the accumulator allows, at most 8 a frame; each: pending OnStart,
//      OnFixedUpdate, the physics step and its trigger events (systems' FixedStep)
//   3. pending OnStart
//   4. OnUpdate
//   5. due delayed calls (Invoke), then routines waiting for seconds, a condition or the next frame
//   6. OnLateUpdate
//   7. render: world, canvas, overlays (systems' Render, in their order)
//   8. routines waiting for the end of the frame
//   9. destruction (due delayed destroys and everything Destroy marked)
//  10. scene switch (LoadScene, or an async load whose gate is open)
// Within a phase components run in creation order (the order their OnCreate ran). Each phase walks a
// snapshot: a component created during a phase first runs in the next one; one destroyed or disabled
// during it is skipped from then on.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
class Runtime;

class Component;
using Method = void (Component::*)();
struct NamedMethod {
  std::string_view name;
  Method method;
};

// Names a component's method for delayed calls, animation events and SendMessage:
//   Method FindMethod(std::string_view name) const override {
//     return FindIn(name, {Bind("ShowNext", &UIGameOver::ShowNext)}, Base::FindMethod(name));
//   }
template <class T>
NamedMethod Bind(std::string_view name, void (T::*method)()) {
  return {name, static_cast<Method>(method)};
}

// The kinds the engine looks up on every object of a walk (the interface, the physics, the
// renderer) carry a bit, so SceneObject::Get finds them by a test instead of a dynamic_cast.
enum FastKind : std::uint16_t {
  kKindUiRect = 1 << 0,
  kKindGraphic = 1 << 1,
  kKindSelectable = 1 << 2,
  kKindScrollList = 1 << 3,
  kKindCanvas = 1 << 4,
  kKindRigidbody = 1 << 5,
  kKindCollider = 1 << 6,
  kKindMeshRenderer = 1 << 7,
};

// The per-step hooks a component's class overrides (StepHooks): the runtime's step phases walk only
// the components that have one, in creation order.
enum StepHook : std::uint8_t {
  kStepFixed = 1 << 0,
  kStepUpdate = 1 << 1,
  kStepLate = 1 << 2,
  kStepAll = kStepFixed | kStepUpdate | kStepLate,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& source) : Object(source), enabled_(source.enabled_), kinds_(source.kinds_) {}
  ~Component() override = default;

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;
  // The type name given to ENGINE_COMPONENT, for messages.
  virtual std::string_view KindName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The same copy made at `place`, which holds storage for this very type (a scene started again
  // in place rebuilds its components where they were).
  virtual Component* CopyConstructAt(void* place) const = 0;
  // The fields of `source` (of this very type) assigned into this one, which keeps its storage (a
  // string or a list keeps what it had grown to): a scene started again in place puts its
  // components back so. False, and nothing changed, for a class that cannot be assigned; the
  // scene then builds it anew where it is.
  virtual bool AssignFrom(const Component& source) = 0;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return created_; }
  // The FastKind bits of this component's class and its bases.
  std::uint16_t Kinds() const { return kinds_; }
  // The StepHook bits of the hooks its class (or a base below Component) overrides; every bit for
  // a class without ENGINE_COMPONENT.
  virtual std::uint8_t StepHooks() const { return kStepAll; }

  // Delayed calls by method name, on game time. They run while the object is inactive or the
  // component disabled, and are dropped when the component is destroyed.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;
  void CancelInvoke(std::string_view method);
  void CancelInvoke();

  // Routines resume across frames; they stop when the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  // The method of that name (see Bind), or null.
  virtual Method FindMethod(std::string_view name) const;
  // Calls a named method; logs and returns false when there is none.
  bool CallMethod(std::string_view name);

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // What a copy takes (the enabled flag); the component keeps its identity (handle, object, kind).
  // For the classes' own assignments, which AssignFrom uses; the engine then starts the component's
  // lifecycle over (ForgetLife).
  Component& operator=(const Component& source) {
    enabled_ = source.enabled_;
    return *this;
  }

  static Method FindIn(std::string_view name, std::initializer_list<NamedMethod> methods,
                       Method fallback = nullptr) {
    for (const NamedMethod& entry : methods) {
      if (entry.name == name) return entry.method;
    }
    return fallback;
  }

 private:
  friend class Runtime;
  friend class SceneObject;
  friend struct Lifecycle;
  friend struct Cloner;
  friend struct FastKindMark;

  // Back to the lifecycle state of a new copy (nothing created, enabled or started yet).
  void ForgetLife() {
    created_ = live_ = started_ = destroying_ = destroyed_ = false;
    order_ = steppedAt_ = 0;
    hooks_ = 0;
  }

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;      // the component's own flag
  bool created_ = false;     // OnCreate ran
  bool live_ = false;        // OnEnable ran and OnDisable has not since
  bool started_ = false;     // OnStart ran
  bool destroying_ = false;  // marked by Destroy, its own or its object's
  bool destroyed_ = false;   // OnDestroy ran
  std::size_t order_ = 0;    // index in the runtime's creation-order list, set with OnCreate
  std::size_t steppedAt_ = 0;  // index in its list of components with step hooks (when hooks_)
  std::uint16_t kinds_ = 0;
  std::uint8_t hooks_ = 0;  // StepHooks(), read with OnCreate
};

// Sets its class's bit as the component is made (a copy takes the bits with the Component part).
struct FastKindMark {
  FastKindMark(Component& component, std::uint16_t kind) { component.kinds_ |= kind; }
  FastKindMark(const FastKindMark&) = default;
  FastKindMark& operator=(const FastKindMark&) { return *this; }  // the bits are the class's
};

namespace detail {
// ENGINE_COMPONENT's AssignFrom: `source`'s fields into `target`, both of type T, if T can be
// assigned.
template <class T>
bool AssignAs(T& target, const Component& source) {
  if constexpr (std::is_copy_assignable_v<T>) {
    target = static_cast<const T&>(source);
    return true;
  } else {
    return false;
  }
}
}  // namespace detail

}  // namespace engine

// Gives a base kind its FastKind bit: put it first in the body, followed by an access specifier
// (it leaves the body public). Classes derived from it are still found by a dynamic_cast.
#define ENGINE_FAST_KIND(Type, kind)                                            \
 public:                                                                        \
  static constexpr std::uint16_t kFastKind = ::engine::kind;                    \
  using FastKindOf = Type;                                                      \
                                                                                \
 private:                                                                       \
  [[no_unique_address]] ::engine::FastKindMark fastKindMark_{*this, kFastKind}; \
                                                                                \
 public:

// A hook a class's own pointer to names a class below Component: overridden there or above.
#define ENGINE_STEP_HOOK_(Type, Hook, bit) \
  (std::is_same_v<decltype(&Type::Hook), void (::engine::Component::*)()> ? 0 : ::engine::bit)

// Declares a component class's kind name and its copy for Instantiate. Put it first in the body.
#define ENGINE_COMPONENT(Type)                                  \
 public:                                                        \
  std::string_view KindName() const override {                  \
    return #Type;                                               \
  }                                                             \
  std::uint8_t StepHooks() const override {                     \
    return static_cast<std::uint8_t>(ENGINE_STEP_HOOK_(Type, OnFixedUpdate, kStepFixed) | \
                                     ENGINE_STEP_HOOK_(Type, OnUpdate, kStepUpdate) |     \
                                     ENGINE_STEP_HOOK_(Type, OnLateUpdate, kStepLate));   \
  }                                                             \
  std::unique_ptr<::engine::Component> Clone() const override { \
    return std::make_unique<Type>(*this);                       \
  }                                                             \
  ::engine::Component* CopyConstructAt(void* place) const override { \
    return ::new (place) Type(*this);                           \
  }                                                             \
  bool AssignFrom(const ::engine::Component& source) override { \
    return ::engine::detail::AssignAs<Type>(*this, source);     \
  }                                                             \
                                                                \
 private:
