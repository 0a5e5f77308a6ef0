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
// Components are rebuilt where they are (assigned from the pristine copy, or destroyed and
// copy-constructed from it where a class cannot be assigned), so a raw pointer or a captured
// reference the builder handed out still reaches them, and their strings and lists keep their
// storage from one attempt to the next.

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// Clones with `map` in force, and with events keeping their subscribers.
struct CopyingAsBuilt {
  detail::CloneMap* saved;
  explicit CopyingAsBuilt(detail::CloneMap& map) : saved(detail::ActiveCloneMap()) {
    detail::ActiveCloneMap() = &map;
    detail::CopyingSceneAsBuilt() = true;
  }
  ~CopyingAsBuilt() {
    detail::ActiveCloneMap() = saved;
    detail::CopyingSceneAsBuilt() = false;
  }
  CopyingAsBuilt(const CopyingAsBuilt&) = delete;
  CopyingAsBuilt& operator=(const CopyingAsBuilt&) = delete;
};

}  // namespace

// `live` made again as `built`, where it is: assigned into, so that its strings and lists keep
// their storage, or else destroyed and copy-constructed in place. Either way it starts a new
// lifecycle, as a new copy does.
Component* Runtime::PutBack(Component* live, const Component& built) {
  if (live->AssignFrom(built)) {
    live->ForgetLife();
    return live;
  }
  live->~Component();
  return built.CopyConstructAt(live);
}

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
  std::unordered_map<const SceneObject*, SceneObject*> copies;
  copies.reserve(scene.objects_.size());
  {
    CopyingAsBuilt copying(map);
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
  }
  // Outside the clone: a Ref copied while it runs is pointed at the copy.
  std::vector<Scene::Kept> kept;
  kept.reserve(scene.objects_.size());
  auto toLive = std::make_unique<detail::CloneMap>();
  toLive->handles.reserve(map.handles.size());
  for (const auto& source : scene.objects_) {
    SceneObject* copy = copies.at(source.get());
    Scene::Kept& entry = kept.emplace_back(Scene::Kept{Ref<SceneObject>(*source), copy, {}, {}});
    toLive->handles[copy->Handle().get()] = source->Handle();
    entry.components.reserve(source->components_.size());
    for (std::size_t i = 0; i < source->components_.size(); ++i) {
      entry.components.emplace_back(*source->components_[i]);
      toLive->handles[copy->components_[i]->Handle().get()] = source->components_[i]->Handle();
    }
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
  scene.toLive_ = std::move(toLive);
}

bool Runtime::HasBuiltCopy() const {
  return active_->pristine_ != nullptr;
}

void Runtime::ResetActiveInPlace() {
  Scene& scene = *active_;
  detail::CloneMap& toLive = *scene.toLive_;
  // A built object destroyed while the scene ran, or moved out of it, is made again from its copy.
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject* live = entry.live.Get();
    if (live && live->scene_ == &scene && !live->destroying_) live->kept_ = true;
  }
  // The old life ends as in an unload: every root destroyed, hooks and all. The objects made while
  // it ran are freed; the kept ones stay, their components torn down.
  UnloadActive();

  // The kept objects are what the unload left, in the builder's order. Each starts a new life: what
  // referred to the old one reads as absent.
  std::size_t next = 0;
  bool allKept = true;
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject* live = entry.live.Get();
    if (live && live->kept_) {
      assert(next < scene.objects_.size() && scene.objects_[next].get() == live);
      ++next;
      live->kept_ = false;
      ++live->Handle()->life;
      entry.survivors.clear();
      for (std::size_t i = 0; i < entry.copy->components_.size(); ++i) {
        Component* component = i < entry.components.size() ? entry.components[i].Get() : nullptr;
        if (component && &component->Owner() == live) {
          entry.survivors.push_back(component);
          ++component->Handle()->life;
        } else {
          entry.survivors.push_back(nullptr);
          toLive.handles[entry.copy->components_[i]->Handle().get()] = std::make_shared<ObjectHandle>();
        }
      }
    } else {
      allKept = false;
      auto made = std::make_unique<SceneObject>(scene, entry.copy->name_);
      toLive.handles[entry.copy->Handle().get()] = made->Handle();
      for (const auto& component : entry.copy->components_) {
        toLive.handles[component->Handle().get()] = std::make_shared<ObjectHandle>();
      }
      entry.live = Ref<SceneObject>(*made);
      entry.components.clear();
      entry.survivors.assign(entry.copy->components_.size(), nullptr);
      scene.objects_.insert(scene.objects_.begin() + static_cast<std::ptrdiff_t>(next++), std::move(made));
    }
  }
  assert(next == scene.objects_.size());
  (void)allKept;

  {
    CopyingAsBuilt copying(toLive);
    for (Scene::Kept& entry : scene.kept_) {
      SceneObject& live = *static_cast<SceneObject*>(toLive.handles.at(entry.copy->Handle().get())->target);
      const SceneObject& copy = *entry.copy;
      live.destroying_ = false;
      live.freeing_ = false;
      if (live.name_ != copy.name_) live.name_ = copy.name_;
      if (live.tag_ != copy.tag_) live.tag_ = copy.tag_;
      live.activeSelf_ = copy.activeSelf_;
      // The builder's components in its order, each rebuilt where it is (or made again if it was
      // destroyed); one added while the scene ran was torn down with it and goes now.
      bool same = live.components_.size() == copy.components_.size();
      for (std::size_t i = 0; same && i < copy.components_.size(); ++i) {
        same = live.components_[i].get() == entry.survivors[i];
      }
      if (same) {
        for (std::size_t i = 0; i < copy.components_.size(); ++i) {
          live.components_[i].reset(PutBack(live.components_[i].release(), *copy.components_[i]));
          live.components_[i]->owner_ = &live;
        }
        continue;
      }
      std::vector<std::unique_ptr<Component>> components;
      components.reserve(copy.components_.size());
      for (std::size_t i = 0; i < copy.components_.size(); ++i) {
        Component* old = entry.survivors[i];
        auto owned = std::find_if(live.components_.begin(), live.components_.end(),
                                  [&](const auto& c) { return old && c.get() == old; });
        if (owned == live.components_.end()) {
          components.push_back(copy.components_[i]->Clone());
        } else {
          components.emplace_back(PutBack(owned->release(), *copy.components_[i]));
        }
        components.back()->owner_ = &live;
      }
      for (auto& extra : live.components_) {
        if (!extra) continue;
        ObjectHandle& kept = *extra->Handle();
        kept.described = true;
        kept.kind = extra->KindName();
        kept.name = live.name_;  // the object lives on, its name may change
      }
      live.components_ = std::move(components);
    }
  }
  auto liveOf = [&toLive](const SceneObject* copy) {
    return static_cast<SceneObject*>(toLive.handles.at(copy->Handle().get())->target);
  };
  for (Scene::Kept& entry : scene.kept_) {
    SceneObject& live = *liveOf(entry.copy);
    entry.live = Ref<SceneObject>(live);
    entry.components.resize(live.components_.size());
    for (std::size_t i = 0; i < live.components_.size(); ++i) {
      entry.components[i] = Ref<Component>(*live.components_[i]);
    }
  }
  // The tree as built: what was freed has left the child lists, re-parenting is undone.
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
  ActivateObjects();
}

}  // namespace engine
