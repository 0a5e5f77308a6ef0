#pragma once
// What the core's tests share: the engine's names they all use, and a runtime whose scene holds
// one object, "World", for copies and objects to go under.

#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"

namespace testing_support {

using engine::Ref;
using engine::Runtime;
using engine::Scene;
using engine::SceneObject;
using engine::vec3;

struct WorldScene {
  // Before the runtime, so that it outlives it: recorders write to it while the runtime frees them.
  Journal journal;
  Runtime runtime;
  SceneObject* world = nullptr;

  WorldScene() {
    runtime.StartScene([&](Scene& s) { world = &s.Create("World"); });
  }
  void Frame() { runtime.Step(1.0f / 60.0f); }
};

}  // namespace testing_support
