// Instantiate: the deep copy of an object tree with its references remapped.

#include <unordered_map>

#include "engine/core/Instances.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

struct Cloner {
  // Copies `original`'s tree into `scene` under `parent`. Hooks do not run here.
  static SceneObject& Copy(const SceneObject& original, Scene& scene, SceneObject* parent,
                           detail::CloneMap& map) {
    std::vector<SceneObject*> tree;
    const_cast<SceneObject&>(original).CollectTree(tree);

    // Every handle of the copy exists before anything is copied, so a reference to a component
    // that is copied later still finds its target.
    for (SceneObject* object : tree) {
      map.handles[object->Handle().get()] = std::make_shared<ObjectHandle>();
      for (const auto& component : object->components_) {
        map.handles[component->Handle().get()] = std::make_shared<ObjectHandle>();
      }
    }

    struct Guard {
      detail::CloneMap* saved;
      explicit Guard(detail::CloneMap& map) : saved(detail::ActiveCloneMap()) {
        detail::ActiveCloneMap() = &map;
      }
      ~Guard() { detail::ActiveCloneMap() = saved; }
    } guard(map);

    std::unordered_map<const SceneObject*, SceneObject*> copies;
    for (SceneObject* source : tree) {
      SceneObject* copyParent = source == &original ? parent : copies.at(source->parent_);
      SceneObject& copy = scene.Create(source->name_, copyParent);
      copy.AdoptHandle(map.handles.at(source->Handle().get()));
      copy.tag_ = source->tag_;
      copy.activeSelf_ = source->activeSelf_;
      copy.transform.CopyLocal(source->transform);
      for (const auto& component : source->components_) {
        std::unique_ptr<Component> clone = component->Clone();
        clone->owner_ = &copy;
        copy.components_.push_back(std::move(clone));
      }
      copies[source] = &copy;
    }
    return *copies.at(&original);
  }

  // A new copy of a template's object, its hooks not run, that remembers what it copies (the
  // record on its root) so that it can be kept once destroyed whole.
  static SceneObject& MakeCopy(const SceneObject& original, Scene& target, SceneObject* parent) {
    static std::uint64_t lastInstance = 0;
    auto record = std::make_unique<detail::InstanceRecord>();
    SceneObject& made = Copy(original, target, parent, record->map);
    record->source = original.Handle();
    record->id = ++lastInstance;
    std::vector<SceneObject*> tree;
    made.CollectTree(tree);
    record->size = tree.size();
    record->order.reserve(tree.size());  // gathered once destroyed, each time it is
    for (SceneObject* object : tree) object->instanceId_ = record->id;
    made.instance_ = std::move(record);
    return made;
  }

  // The copy of `original` (made, or a spare used again) under `parent`, placed, its hooks run.
  static SceneObject& Place(const SceneObject& original, SceneObject* parent, const vec3* position,
                            const quat* rotation, const Object* find, Object** match, Scene* scene) {
    Scene& target = parent ? parent->GetScene() : scene ? *scene : Runtime::Current().ActiveScene();
    const bool fromTemplate = original.GetScene().IsTemplate();
    // A copy of a template destroyed whole earlier is used again (Recycle.cpp); else a new one.
    SceneObject* reused = fromTemplate && target.IsLive() && Runtime::Exists()
                              ? Runtime::Current().ReuseSpare(original, target, parent)
                              : nullptr;
    if (!reused && fromTemplate) reused = &MakeCopy(original, target, parent);
    if (!reused) {
      detail::CloneMap map;
      SceneObject& made = Cloner::Copy(original, target, parent, map);
      if (find && match) {
        auto found = map.handles.find(find->Handle().get());
        *match = found != map.handles.end() ? found->second->target : nullptr;
      }
      reused = &made;
    }
    SceneObject& copy = *reused;
    if (copy.instance_ && find && match) {
      const auto& handles = copy.instance_->map.handles;
      auto found = handles.find(find->Handle().get());
      *match = found != handles.end() ? found->second->target : nullptr;
    }
    if (position) copy.transform.SetPosition(*position);
    if (rotation) copy.transform.SetRotation(*rotation);
    if (target.IsLive() && copy.ActiveInHierarchy()) Lifecycle::ActivateTree(copy);
    return copy;
  }
};

namespace detail {

SceneObject& MakeTemplateCopy(const SceneObject& original, Scene& target) {
  return Cloner::MakeCopy(original, target, nullptr);
}

SceneObject& CloneTree(const SceneObject& original, SceneObject* parent, const vec3* position,
                       const quat* rotation, const Object* find, Object** match, Scene* scene) {
  return Cloner::Place(original, parent, position, rotation, find, match, scene);
}

}  // namespace detail

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent) {
  return detail::CloneTree(original, parent, nullptr, nullptr, nullptr, nullptr, nullptr);
}

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent, const vec3& position,
                         const quat& rotation) {
  return detail::CloneTree(original, parent, &position, &rotation, nullptr, nullptr, nullptr);
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  return detail::CloneTree(original, parent, nullptr, nullptr, nullptr, nullptr, this);
}

}  // namespace engine
