#pragma once
// A scene with one animated object "Box" (children Panel/Title and Glow), a tinted title, and a
// relay that counts the named methods the animator calls.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Colorable.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace testing_support {

class Tint : public engine::Component, public engine::Colorable {
  ENGINE_COMPONENT(Tint)
 public:
  glm::vec4 color{1.0f};
  glm::vec4 GetColor() const override { return color; }
  void SetColor(const glm::vec4& c) override { color = c; }
};

// Counts "OnComplete" calls; like the game's relay it can hide its object when called.
class CompleteRelay : public engine::Component {
  ENGINE_COMPONENT(CompleteRelay)
 public:
  int completes = 0;
  int steps = 0;
  bool hideOnComplete = false;
  void OnComplete() {
    ++completes;
    if (hideOnComplete) Owner().SetActive(false);
  }
  void Step() { ++steps; }
  engine::Method FindMethod(std::string_view name) const override {
    return FindIn(
        name,
        {engine::Bind("OnComplete", &CompleteRelay::OnComplete), engine::Bind("Step", &CompleteRelay::Step)},
        Component::FindMethod(name));
  }
};

constexpr float kFrame = 0.1f;  // a round step, so clip times land on keys

struct AnimScene {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::SceneObject* box = nullptr;
  engine::SceneObject* title = nullptr;
  engine::SceneObject* glow = nullptr;
  engine::Animator* animator = nullptr;
  CompleteRelay* relay = nullptr;
  Tint* tint = nullptr;

  explicit AnimScene(std::shared_ptr<const engine::AnimatorController> controller) {
    runtime.StartScene([&](engine::Scene& s) {
      box = &s.Create("Box");
      title = &box->AddChild("Panel").AddChild("Title");
      tint = &title->Add<Tint>();
      glow = &box->AddChild("Glow");
      relay = &box->Add<CompleteRelay>();
      animator = &box->Add<engine::Animator>();
      animator->controller = std::move(controller);
    });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(kFrame);
  }
};

}  // namespace testing_support
