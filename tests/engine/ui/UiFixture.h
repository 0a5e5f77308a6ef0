#pragma once
// A runtime with a UI system and no renderer: the screen is the reference resolution unless a test
// sets another, so canvas units equal pixels (with y flipped).

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

using engine::Rect;
using engine::SceneObject;
using engine::vec2;

// A rectangle whose top-left corner is (x, y) pixels down from the parent's top-left.
inline engine::UiRect& PlaceTopLeft(SceneObject& object, float x, float y, float w, float h) {
  auto& rect = object.Add<engine::UiRect>();
  rect.SetAnchors(vec2(0, 1), vec2(0, 1));
  rect.pivot = vec2(0, 1);
  rect.SetPlacement(vec2(x, -y), vec2(w, h));
  return rect;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    ui_.SetScreenSize({1080, 1920});
    runtime_.AddSystem(ui_, engine::UiSystem::kSystemOrder);
  }
  ~UiTest() override { runtime_.RemoveSystem(ui_); }

  // The canvas root of a fresh scene; `build` adds the rest under it.
  void Build(const std::function<void(SceneObject& canvas)>& build) {
    runtime_.StartScene([&](engine::Scene& scene) {
      SceneObject& root = scene.Create("Canvas");
      root.Add<engine::Canvas>();
      build(root);
    });
  }

 public:
  void Press(vec2 at) { ui_.HandlePointer(at, true, false, true); }
  void Hold(vec2 at) { ui_.HandlePointer(at, false, false, true); }
  void Release(vec2 at) { ui_.HandlePointer(at, false, true, false); }
  void Tap(vec2 at) {
    Press(at);
    Release(at);
  }

 protected:
  engine::LogCapture log_;
  engine::Runtime runtime_;
  engine::UiSystem ui_;
};

}  // namespace ui_test
