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
  static void CallStart(Component& c) {
    c.started_ = true;
    Guard(c, "OnStart", [&] { c.OnStart(); });
  }
  static void CallFixed(Component& c) {
    Guard(c, "OnFixedUpdate", [&] { c.OnFixedUpdate(); });
  }
  static void CallUpdate(Component& c) {
    Guard(c, "OnUpdate", [&] { c.OnUpdate(); });
  }
  static void CallLate(Component& c) {
    Guard(c, "OnLateUpdate", [&] { c.OnLateUpdate(); });
  }
  static void CallDestroy(Component& c) {
    Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  static void CallTrigger(Component& c, Collider& other) {
    Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
  }

  // A hook that throws (a missing reference, a failed lookup) costs that call only: the error is
  // logged with the component and its object, and the frame goes on.
  template <class F>
  static void Guard(Component& c, const char* hook, F&& call) {
    try {
      call();
    } catch (const std::exception& error) {
      ReportFailure(c, hook, error.what());
    }
  }
  static void ReportFailure(Component& c, const char* hook, const char* what);
};

// Refs to every component of a tree, parents before children, taken before hooks run on them (the
// hooks may change the tree). The list is lent for the snapshot's life and cleared when it goes;
// lists are kept with their capacity, one per nesting depth (a hook activating another object
// takes the next), so once they have grown to the largest tree a snapshot allocates nothing.
class ComponentSnapshot {
 public:
  explicit ComponentSnapshot(SceneObject& root);
  ~ComponentSnapshot();
  ComponentSnapshot(const ComponentSnapshot&) = delete;
  ComponentSnapshot& operator=(const ComponentSnapshot&) = delete;

  std::vector<Ref<Component>>& List() { return *list_; }
  auto begin() const { return list_->cbegin(); }
  auto end() const { return list_->cend(); }

 private:
  std::vector<Ref<Component>>* list_;
};

}  // namespace engine
