// A scene started again in place (SceneReload::InPlace): the builder's objects are kept and put back
// as they were built, instead of being freed and built anew.
//
// What a rebuild does and this keeps: the old life's hooks (OnDisable, OnDestroy, children with
// their parents, the roots in creation order), then the new life's (OnCreate, OnEnable per object
// in creation order, OnStart in the next first-frame phase, components registered in that order).
// The objects made while the scene ran (instantiated, created by code) are freed as before. Every
// kept object and component takes a new handle, so a Ref taken in the old life (a delayed call, a
// delayed destroy, a system's or a persistent object's reference) reads as absent, as it would once
// its target was freed; Refs inside the scene are those the builder set, pointed at the live objects.
// Components are rebuilt where they are (destroyed, then copy-constructed from the pristine copy),
// so a raw pointer or a captured reference the builder handed out still reaches them.

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"

namespace engine {

void Runtime::TakeSnapshot(Scene& scene) {
  auto pristine = std::make_unique<Scene>(scene.Name() + " (as built)", scene.BuildIndex());
  detail::CloneMap map;
  map.handles.reserve(scene.objects_.size() * 3);
  for (const auto& object : scene.objects_) {
    map.handles[object->Handle().get()] = std::make_shared<ObjectHandle>();
    for (const auto& component : object->components_) {
      map.handles[component->Handle().get()] = std::make_shared<ObjectHandle>();
    }
  }
  detail::CloneMap*& active = detail::ActiveCloneMap();
  detail::CloneMap* saved = active;
  active = &map;
  detail::CopyingSceneAsBuilt() = true;
  std::unordered_map<const SceneObject*, SceneObject*> copies;
  copies.reserve(scene.objects_.size());
  for (const auto& source : scene.objects_) {
    pristine->objects_.push_back(std::make_unique<SceneObject>(*pristine, source->name_));
    SceneObject& copy = *pristine->objects_.back();
    copy.AdoptHandle(map.handles.at(source->Handle().get()));
    copy.tag_ = source->tag_;
    copy.activeSelf_ = source->activeSelf_;
    for (const auto& component : source->components_) {
      std::unique_ptr<Component> clone = component->Clone();
      clone->owner_ = &copy;
      copy.components_.push_back(std::move(clone));
    }
    copies[source.get()] = &copy;
  }
  active = saved;
  detail::CopyingSceneAsBuilt() = false;
  // Outside the clone: a Ref copied while it runs is pointed at the copy.
  std::vector<Scene::Kept> kept;
  kept.reserve(scene.objects_.size());
  for (const auto& source : scene.objects_) {
    Scene::Kept& entry = kept.emplace_back(Scene::Kept{Ref<SceneObject>(*source), copies.at(source.get()), {}});
    entry.components.reserve(source->components_.size());
    for (const auto& component : source->components_) entry.components.emplace_back(*component);
  }
  // Parents and children after every object exists: the builder may have re-parented an object
  // under one made after it.
  for (const auto& source : scene.objects_) {
    SceneObject& copy = *copies.at(source.get());
    if (source->parent_) copy.parent_ = copies.at(source->parent_);
    for (SceneObject* child : source->children_) copy.children_.push_back(copies.at(child));
  }
  for (const auto& source : scene.objects_) copies.at(source.get())->transform.CopyLocal(source->transform);
  scene.pristine_ = std::move(pristine);
  scene.kept_ = std::move(kept);
}

bool Runtime::HasBuiltCopy() const {
  return active_->pristine_ != nullptr;
}

void Runtime::ResetActiveInPlace() {
  Scene& scene = *active_;
  // A built object destroyed while the scene ran, or moved out of it, is made again from its copy.
  auto survivor = [&scene](const Scene::Kept& entry) -> SceneObject* {
    SceneObject* live = entry.live.Get();
    return live && live->scene_ == &scene && !live->destroying_ ? live : nullptr;
  };
  for (Scene::Kept& entry : scene.kept_) {
    if (SceneObject* live = survivor(entry)) live->kept_ = true;
  }
  // The old life ends as in an unload: every root destroyed, hooks and all. The objects made while
  // it ran are freed; the kept ones stay, their components torn down.
  UnloadActive();

  // The objects in the builder's order: the kept ones are what the unload left, in that order.
  std::vector<std::unique_ptr<SceneObject>> objects;
  objects.reserve(scene.kept_.size());
  std::size_t next = 0;
  for (Scene::Kept& entry : scene.kept_) {
    if (SceneObject* live = entry.live.Get(); live && live->kept_) {
      assert(next < scene.objects_.size() && scene.objects_[next].get() == live);
      objects.push_back(std::move(scene.objects_[next++]));
      live->kept_ = false;
      live->Handle()->description = "'" + live->name_ + "'";
      live->AdoptHandle(std::make_shared<ObjectHandle>());
    } else {
      objects.push_back(std::make_unique<SceneObject>(scene, entry.copy->name_));
      entry.components.clear();
    }
    entry.live = Ref<SceneObject>(*objects.back());
  }
  assert(next == scene.objects_.size());

  // New identities first (a component may refer to one rebuilt after it), then the builder's state.
  detail::CloneMap map;
  map.handles.reserve(scene.kept_.size() * 3);
  for (Scene::Kept& entry : scene.kept_) {
    map.handles[entry.copy->Handle().get()] = entry.live->Handle();
    for (const auto& component : entry.copy->components_) {
      map.handles[component->Handle().get()] = std::make_shared<ObjectHandle>();
    }
  }
  detail::CloneMap*& active = detail::ActiveCloneMap();
  detail::CloneMap* saved = active;
  active = &map;
  detail::CopyingSceneAsBuilt() = true;
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *entry.live.Get();
    const SceneObject& copy = *entry.copy;
    live.destroying_ = false;
    live.freeing_ = false;
    live.name_ = copy.name_;
    live.tag_ = copy.tag_;
    live.activeSelf_ = copy.activeSelf_;
    // The builder's components in its order, each rebuilt where it is (or made again if it was
    // destroyed); one added while the scene ran was torn down with it and goes now.
    std::vector<std::unique_ptr<Component>> components;
    components.reserve(copy.components_.size());
    for (std::size_t i = 0; i < copy.components_.size(); ++i) {
      Component* old = i < entry.components.size() ? entry.components[i].Get() : nullptr;
      auto owned = std::find_if(live.components_.begin(), live.components_.end(),
                                [&](const auto& c) { return old && c.get() == old; });
      if (owned == live.components_.end()) {
        components.push_back(copy.components_[i]->Clone());
      } else {
        old->Handle()->description = std::string(old->KindName()) + " on '" + live.name_ + "'";
        Component* place = owned->release();
        place->~Component();
        components.emplace_back(copy.components_[i]->CopyConstructAt(place));
      }
      components.back()->owner_ = &live;
    }
    for (auto& extra : live.components_) {
      if (extra) extra->Handle()->description = std::string(extra->KindName()) + " on '" + live.name_ + "'";
    }
    live.components_ = std::move(components);
  }
  active = saved;
  detail::CopyingSceneAsBuilt() = false;
  for (Scene::Kept& entry : scene.kept_) {
    entry.components.clear();
    for (const auto& component : entry.live->components_) entry.components.emplace_back(*component);
  }
  // The tree as built: what was freed has left the child lists, re-parenting is undone.
  auto liveOf = [&map](const SceneObject* copy) {
    return static_cast<SceneObject*>(map.handles.at(copy->Handle().get())->target);
  };
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *entry.live;
    const SceneObject& copy = *entry.copy;
    live.parent_ = copy.parent_ ? liveOf(copy.parent_) : nullptr;
    live.children_.clear();
    for (const SceneObject* child : copy.children_) live.children_.push_back(liveOf(child));
  }
  for (Scene::Kept& entry : scene.kept_) {
    entry.live->transform.Invalidate();
    entry.live->transform.CopyLocal(entry.copy->transform);
  }
  scene.objects_ = std::move(objects);
  ActivateObjects();
}

}  // namespace engine
