#pragma once
// Private to engine/core: the activation rules, in one place.

#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

struct Lifecycle {
  // A component of an active object in a live scene: OnCreate once, then OnEnable if enabled.
  static void Activate(Component& component);
  // OnDisable if OnEnable is in effect.
  static void Deactivate(Component& component);
  // Brings every component of the tree that is now active in the hierarchy to life, top down.
  static void ActivateTree(SceneObject& root);
  // Disables every live component of the tree and stops its routines.
  static void DeactivateTree(SceneObject& root);

  static void CallCreate(Component& c);
  static void CallStart(Component& c) { c.started_ = true; c.OnStart(); }
  static void CallFixed(Component& c) { c.OnFixedUpdate(); }
  static void CallUpdate(Component& c) { c.OnUpdate(); }
  static void CallLate(Component& c) { c.OnLateUpdate(); }
  static void CallDestroy(Component& c) { c.OnDestroy(); }
  static void CallTrigger(Component& c, Collider& other) { c.OnTriggerEnter(other); }

  // Refs to every component of the tree (the tree may change while hooks run).
  static std::vector<Ref<Component>> SnapshotComponents(SceneObject& root);
};

}  // namespace engine
