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
  std::vector<Scene::Kept> kept;
  kept.reserve(scene.objects_.size());
  std::unordered_map<const SceneObject*, SceneObject*> copies;
  copies.reserve(scene.objects_.size());
  for (const auto& source : scene.objects_) {
    pristine->objects_.push_back(std::make_unique<SceneObject>(*pristine, source->name_));
    SceneObject& copy = *pristine->objects_.back();
    copy.AdoptHandle(map.handles.at(source->Handle().get()));
    copy.tag_ = source->tag_;
    copy.activeSelf_ = source->activeSelf_;
    Scene::Kept entry{Ref<SceneObject>(*source), &copy, {}};
    for (const auto& component : source->components_) {
      std::unique_ptr<Component> clone = component->Clone();
      clone->owner_ = &copy;
      copy.components_.push_back(std::move(clone));
      entry.components.emplace_back(*component);
    }
    copies[source.get()] = &copy;
    kept.push_back(std::move(entry));
  }
  active = saved;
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

bool Runtime::KeptSceneIntact() const {
  const Scene& scene = *active_;
  if (!scene.pristine_) return false;
  for (const Scene::Kept& entry : scene.kept_) {
    SceneObject* live = entry.live.Get();
    if (!live || live->scene_ != &scene || live->destroying_) return false;
    for (const Ref<Component>& component : entry.components) {
      if (!component || &component->Owner() != live || component->destroying_) return false;
    }
  }
  return true;
}

void Runtime::ResetActiveInPlace() {
  Scene& scene = *active_;
  for (Scene::Kept& entry : scene.kept_) entry.live->kept_ = true;
  // The old life ends as in an unload: every root destroyed, hooks and all. The objects made while
  // it ran are freed; the kept ones stay, their components torn down.
  UnloadActive();

  // New identities first (a component may refer to one rebuilt after it), then the builder's state.
  detail::CloneMap map;
  map.handles.reserve(scene.kept_.size() * 3);
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *entry.live;
    live.Handle()->description = "'" + live.name_ + "'";
    live.AdoptHandle(std::make_shared<ObjectHandle>());
    map.handles[entry.copy->Handle().get()] = live.Handle();
    for (const auto& component : entry.copy->components_) {
      map.handles[component->Handle().get()] = std::make_shared<ObjectHandle>();
    }
  }
  detail::CloneMap*& active = detail::ActiveCloneMap();
  detail::CloneMap* saved = active;
  active = &map;
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *entry.live.Get();
    const SceneObject& copy = *entry.copy;
    live.kept_ = false;
    live.destroying_ = false;
    live.freeing_ = false;
    live.name_ = copy.name_;
    live.tag_ = copy.tag_;
    live.activeSelf_ = copy.activeSelf_;
    // The builder's components in its order; one added while the scene ran was torn down with it
    // and goes now.
    std::vector<std::unique_ptr<Component>> components;
    components.reserve(copy.components_.size());
    for (std::size_t i = 0; i < copy.components_.size(); ++i) {
      Component* old = entry.components[i].Get();
      auto owned = std::find_if(live.components_.begin(), live.components_.end(),
                                [&](const auto& c) { return c.get() == old; });
      assert(owned != live.components_.end());
      old->Handle()->description = std::string(old->KindName()) + " on '" + live.name_ + "'";
      Component* place = owned->release();
      place->~Component();
      Component* rebuilt = copy.components_[i]->CopyConstructAt(place);
      rebuilt->owner_ = &live;
      components.emplace_back(rebuilt);
      entry.components[i] = Ref<Component>(*rebuilt);
    }
    for (auto& extra : live.components_) {
      if (extra) extra->Handle()->description = std::string(extra->KindName()) + " on '" + live.name_ + "'";
    }
    live.components_ = std::move(components);
  }
  active = saved;
  // The tree as built: what was freed has left the child lists, re-parenting is undone.
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *entry.live;
    const SceneObject& copy = *entry.copy;
    live.parent_ = nullptr;
    live.children_.clear();
    if (copy.parent_) live.parent_ = static_cast<SceneObject*>(map.handles.at(copy.parent_->Handle().get())->target);
    for (const SceneObject* child : copy.children_) {
      live.children_.push_back(static_cast<SceneObject*>(map.handles.at(child->Handle().get())->target));
    }
  }
  for (Scene::Kept& entry : scene.kept_) {
    entry.live->transform.Invalidate();
    entry.live->transform.CopyLocal(entry.copy->transform);
  }
  assert(scene.objects_.size() == scene.kept_.size());
  ActivateObjects();
}

}  // namespace engine
