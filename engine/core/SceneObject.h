#pragma once
// A scene object: name, tag, own active flag, parent and children, a Transform and components.
// Objects belong to a Scene (a live scene, a scene being loaded, or a Template's tree) and are
// created through it: scene.Create("Name"), object.AddChild("Name"), Instantiate(...).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
namespace detail {
struct InstanceRecord;
}

class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Activating runs OnCreate (first time) and OnEnable of the components that become active, top
  // down; deactivating runs OnDisable and stops the routines of the subtree.
  void SetActive(bool active);

  Transform transform;

  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* Child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  // The first direct child with that name, or null.
  SceneObject* FindChild(std::string_view name) const;
  // Re-parents (null: to the scene's root). keepWorldPlacement keeps the world position, rotation
  // and scale; otherwise the local placement is kept and the world one follows the new parent.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  bool IsDescendantOf(const SceneObject& ancestor) const;
  std::size_t SiblingIndex() const;

  // Creates a child object in the same scene.
  SceneObject& AddChild(std::string name);

  Scene& GetScene() const { return *scene_; }
  // Survives scene loads from now on (moves the whole tree to the persistent scene). Root only.
  void KeepAcrossLoads();
  // True from Destroy until the end-of-frame destruction.
  bool IsBeingDestroyed() const { return destroying_; }

  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must derive from engine::Component");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& Attach(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The component as a T, or null: a bit test for the kinds that have one (ENGINE_FAST_KIND).
  template <class T>
  static T* As(Component* component) {
    if constexpr (requires { typename T::FastKindOf; }) {
      if constexpr (std::is_same_v<typename T::FastKindOf, T>)
        return (component->Kinds() & T::kFastKind) ? static_cast<T*>(component) : nullptr;
    }
    return dynamic_cast<T*>(component);
  }

  // On this object.
  template <class T>
  T* Get() const {
    for (const auto& component : components_) {
      if (auto* found = As<T>(component.get())) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = As<T>(component.get())) found.push_back(match);
    }
    return found;
  }
  // On this object, then its parents upwards.
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* object = this; object; object = object->parent_) {
      if (T* found = object->Get<T>()) return found;
    }
    return nullptr;
  }
  // On this object, then its descendants depth first. Inactive children are skipped unless asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy() && parent_) return nullptr;
    if (T* found = Get<T>()) return found;
    for (SceneObject* child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (T* found = child->GetInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }

  // Calls the named method (Component::FindMethod) on every component that has one. Returns false
  // and logs when none has it.
  bool SendMessage(std::string_view method);

  // Delivers a trigger contact to every created component of this object, enabled or not, while
  // the object is active (the physics system calls this after its step).
  void NotifyTriggerEnter(Collider& other);

  // This object and its descendants, parents before children.
  void CollectTree(std::vector<SceneObject*>& out);

 private:
  friend class Scene;
  friend class Runtime;
  friend struct Lifecycle;
  friend struct Cloner;

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    for (const auto& component : components_) {
      if (auto* match = As<T>(component.get())) found.push_back(match);
    }
    for (SceneObject* child : children_) {
      if (includeInactive || child->activeSelf_) child->CollectInChildren<T>(found, includeInactive);
    }
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool freeing_ = false;
  bool kept_ = false;  // part of a scene being started again in place: torn down, not freed
  bool spare_ = false;  // gathered to be used again by the next copy of its template
  std::uint64_t instanceId_ = 0;  // the template copy this object was made in (0: none)
  std::unique_ptr<detail::InstanceRecord> instance_;  // on the root of a live template copy
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
