#pragma once
// A runtime with a physics world and a component that writes down the trigger contacts its object
// receives, as "receiver<-other" with the other collider's object name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using Contacts = std::vector<std::string>;

class ContactLog : public engine::Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  ContactLog() = default;
  explicit ContactLog(Contacts& contacts) : contacts(&contacts) {}
  Contacts* contacts = nullptr;
  std::function<void(engine::Collider&)> onContact;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    if (contacts) contacts->push_back(Owner().Name() + "<-" + other.Owner().Name());
    if (onContact) onContact(other);
  }
};

constexpr float kStep = 0.02f;

struct PhysicsScene : ::testing::Test {
  engine::LogCapture log;
  engine::PhysicsWorld world;
  engine::Runtime runtime;
  engine::Scene* scene = nullptr;
  Contacts contacts;

  PhysicsScene() {
    runtime.AddSystem(world);
    scene = &runtime.StartScene([](engine::Scene&) {});
  }

  // A root object at `position` that logs its contacts.
  engine::SceneObject& Make(const std::string& name, const engine::vec3& position) {
    engine::SceneObject& object = scene->Create(name);
    object.transform.SetPosition(position);
    object.Add<ContactLog>(contacts);
    return object;
  }
  engine::Rigidbody& Kinematic(engine::SceneObject& object) {
    auto& body = object.Add<engine::Rigidbody>();
    body.SetKinematic(true);
    return body;
  }
  // Frames of exactly one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(kStep);
  }
};

}  // namespace physics_test
