#pragma once
// Scenes own their objects. A scene is live once the runtime activates it; in a scene that is not
// live yet (being built, or a Template's tree) objects and components are only set up, and their
// hooks wait for the activation.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLive() const { return live_; }
  bool IsTemplate() const { return template_; }

  // A new object, at the root or under `parent` (which must belong to this scene).
  SceneObject& Create(std::string name, SceneObject* parent = nullptr);

  // A copy of `original`'s tree in this scene (see engine::Instantiate); the way scene builders
  // place templates into a scene that is not live yet.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

  // Every object in creation order, and the root objects in order.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  std::vector<SceneObject*> Roots() const;
  // The first object with that name that is active in the hierarchy, or null.
  SceneObject* Find(std::string_view name) const;

 private:
  friend class Runtime;
  friend class SceneObject;
  friend class Template;

  std::unique_ptr<SceneObject> Release(SceneObject& object);
  void Adopt(std::unique_ptr<SceneObject> object);
  // Frees every object whose freeing_ flag is set.
  void FreeMarked();

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  bool template_ = false;  // a Template's tree
  std::vector<std::unique_ptr<SceneObject>> objects_;

  // The scene as its builder left it, for a scene registered to start again in place: a copy that
  // is never live, and for each of its objects (in creation order) the live object it was copied
  // from with that object's components.
  struct Kept {
    Ref<SceneObject> live;
    SceneObject* copy;
    std::vector<Ref<Component>> components;
    std::vector<Component*> survivors;  // during a reset: the live components kept, by the copy's index
  };
  std::unique_ptr<Scene> pristine_;
  std::vector<Kept> kept_;
  // The copy's handles -> the live objects' and components' (the Refs of the copy point there as it
  // is put back).
  std::unique_ptr<detail::CloneMap> toLive_;
};

// An object tree kept outside every scene, copied by Instantiate. Code may change it; the change
// applies to later copies.
class Template {
 public:
  explicit Template(std::string name);
  SceneObject& Root() const { return *root_; }
  const std::string& Name() const { return root_->Name(); }

 private:
  std::unique_ptr<Scene> scene_;
  SceneObject* root_;
};

}  // namespace engine
