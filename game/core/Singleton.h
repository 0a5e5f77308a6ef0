#pragma once
// The one-instance base of the scene components the game keeps exactly one of (the game manager,
// the sound manager, the pipe generator, the prop pool, the camera shake, the panel switcher, the
// shop). Each concrete T has its own static slot, filled by the lifecycle only: the object's
// creation registers it, its destruction empties the slot if it still holds this very object.
//
// The slot is a weak Ref: it never owns the object (the scene does) and reads as empty once the
// object is gone, so a caller can never reach a destroyed instance. Instance() neither searches the
// scene nor creates anything.
//
// A subclass with a creation step of its own calls Singleton<T>::OnCreate() first.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace spinward {

template <class T>
class Singleton : public engine::Component {
 public:
  static engine::Ref<T> Instance() { return instance; }
  static bool IsInitialized() { return static_cast<bool>(instance); }

 protected:
  void OnCreate() override {
    if (instance) {
      // The newcomer stays in the scene, unregistered; the first one keeps the slot.
      engine::Log::Error("[Singleton] Trying to instantiate a second instance of a singleton class");
      return;
    }
    instance = engine::Ref<T>(static_cast<T*>(this));
  }
  void OnDestroy() override {
    if (instance.Get() == static_cast<T*>(this)) instance.Reset();
  }

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace spinward
