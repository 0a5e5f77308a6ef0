#pragma once
// Keeps exactly one music object for the run of the program. The music template (this component
// first, then its looping audio source) is instantiated by the boot scene and by every gameplay
// scene: the first copy survives every later scene load, and each later copy goes at once, before
// its sound starts, so the music plays on across attempts without a restart.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace spinward {

class Music : public engine::Component {
  ENGINE_COMPONENT(Music)

 public:
  // The music object of this run; empty until the first copy is created.
  static engine::Ref<engine::SceneObject> Instance() { return instance; }

 protected:
  void OnCreate() override;

 private:
  static inline engine::Ref<engine::SceneObject> instance;
};

}  // namespace spinward
