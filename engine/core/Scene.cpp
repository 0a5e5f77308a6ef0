#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Instances.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Free children before parents is not needed (children hold no ownership), but components may
  // read their object while being freed: drop components first, then objects.
  for (auto& object : objects_) object->components_.clear();
}

SceneObject& Scene::Create(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects_.back();
  if (parent) {
    if (&parent->GetScene() != this) {
      Log::Error("Scene::Create: parent '" + parent->Name() + "' is not in scene '" + name_ +
                 "'; '" + object.Name() + "' stays at the root");
    } else {
      object.parent_ = parent;
      parent->children_.push_back(&object);
    }
  }
  return object;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& object : objects_) {
    if (!object->Parent()) roots.push_back(object.get());
  }
  return roots;
}

SceneObject* Scene::Find(std::string_view name) const {
  for (const auto& object : objects_) {
    if (object->Name() == name && object->ActiveInHierarchy()) {
      return object.get();
    }
  }
  return nullptr;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& owned) { return owned.get() == &object; });
  assert(it != objects_.end() && "Scene::Release: the object is not in this scene");
  std::unique_ptr<SceneObject> released = std::move(*it);
  objects_.erase(it);
  return released;
}

void Scene::FreeMarked() {
  // Free in two steps so that no component is freed while an object it may read is already gone.
  for (auto& object : objects_) {
    if (!object->freeing_) continue;
    // Only a handle that a reference still shares can be asked what it was.
    const std::shared_ptr<ObjectHandle>& handle = object->Handle();
    bool named = handle.use_count() > 1;
    for (const auto& component : object->components_) {
      ObjectHandle& kept = *component->Handle();
      if (component->Handle().use_count() == 1) continue;
      kept.described = true;
      kept.kind = component->KindName();
      kept.owner = handle;
      named = true;
    }
    object->components_.clear();
    if (named) {
      handle->described = true;
      handle->name = std::move(object->name_);  // the object goes now
    }
  }
  std::erase_if(objects_, [](const auto& object) { return object->freeing_; });
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) { objects_.push_back(std::move(object)); }

Template::Template(std::string name)
    : scene_(std::make_unique<Scene>("Template " + name, -1)), root_(&scene_->Create(name)) {
  scene_->template_ = true;
}

}  // namespace engine
