/*
 * Holds an object's place in its scene's tree and turns changes of that place into component
 * hooks. The parent and child links are plain pointers, while the scene's list owns the objects,
 * so moving an object in the tree never moves ownership. Activation and deactivation go through
 * Lifecycle only in a live scene; elsewhere the same calls just record state.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Instances.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : transform(*this), scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* object = this; object; object = object->parent_) {
    if (!object->activeSelf_) return false;
  }
  return true;
}

// Below an inactive ancestor only the flag changes, since the tree's effective state stays
// inactive. The flag is set before Lifecycle runs, so hooks that ask already see the new state.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  activeSelf_ = active;
  if (!parentActive || !scene_->IsLive()) return;
  if (active) {
    Lifecycle::ActivateTree(*this);
  } else {
    Lifecycle::DeactivateTree(*this);
  }
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

// The walk starts at the parent, so an object is not its own descendant; SetParent tests that case
// separately.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* object = parent_; object; object = object->parent_) {
    if (object == &ancestor) return true;
  }
  return false;
}

// A root gives 0 whatever its position among the roots.
std::size_t SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<std::size_t>(it - parent_->children_.begin());
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  // A cycle would make the walks up parent_ endless.
  if (parent && (parent == this || parent->IsDescendantOf(*this))) {
    Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant '" + parent->name_ +
               "'");
    return;
  }
  if (parent && parent->scene_ != scene_) {
    Log::Error("SetParent: '" + name_ + "' and '" + parent->name_ +
               "' belong to different scenes; keep parents and children in one scene");
    return;
  }
  // State and world placement must be read before relinking, because both depend on the old parent
  // chain.
  bool wasActive = ActiveInHierarchy();
  vec3 position = transform.Position();
  quat rotation = transform.Rotation();
  vec3 scale = transform.LossyScale();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  transform.Invalidate();

  if (keepWorldPlacement) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    vec3 parentScale = parent_ ? parent_->transform.LossyScale() : vec3(1.0f);
    // World scale 6 under a parent of scale 2 becomes local 3; a root divides by 1.
    transform.SetLocalScale(scale / parentScale);
  }
  bool isActive = ActiveInHierarchy();
  // A move between two active parents runs no hooks; only a flip of the effective state does.
  if (scene_->IsLive() && wasActive != isActive) {
    if (isActive) {
      Lifecycle::ActivateTree(*this);
    } else {
      Lifecycle::DeactivateTree(*this);
    }
  }
}

SceneObject& SceneObject::AddChild(std::string name) {
  return scene_->Create(std::move(name), this);
}

void SceneObject::KeepAcrossLoads() {
  if (parent_) {
    Log::Warning("KeepAcrossLoads: '" + name_ + "' is not a root object; only roots survive scene loads");
    return;
  }
  if (!scene_->IsLive() || !Runtime::Exists()) {
    Log::Warning("KeepAcrossLoads: '" + name_ +
                 "' is not in a live scene (a template, or a scene still being built); call it once the "
                 "object is live, for example in OnCreate");
    return;
  }
  Scene& persistent = Runtime::Current().PersistentScene();
  if (scene_ == &persistent) return;
  // The tree is listed before anything moves. Each object keeps its address as its owning pointer
  // changes scene, so the links within the tree stay valid, and no hooks run.
  std::vector<SceneObject*> tree;
  CollectTree(tree);
  Scene& from = *scene_;
  for (SceneObject* object : tree) {
    persistent.Adopt(from.Release(*object));
    object->scene_ = &persistent;
  }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& attached = *component;
  attached.owner_ = this;
  components_.push_back(std::move(component));
  // Owner and list entry are already in place, so hooks can reach the object and its other
  // components.
  if (scene_->IsLive() && ActiveInHierarchy() && !destroying_) Lifecycle::Activate(attached);
  return attached;
}

bool SceneObject::SendMessage(std::string_view method) {
  bool handled = false;
  // A called method may destroy or add components, hence the snapshot and the check of each Ref.
  // Every component with the method gets the call, even on an inactive object.
  for (const Ref<Component>& component : ComponentSnapshot(*this)) {
    if (!component || &component->Owner() != this) continue;
    if (Method found = component->FindMethod(method)) {
      (component.Get()->*found)();
      handled = true;
    }
  }
  if (!handled) {
    Log::Error("SendMessage: no component of '" + name_ + "' has a method named '" + std::string(method) +
               "'");
  }
  return handled;
}

void SceneObject::NotifyTriggerEnter(Collider& other) {
  // Components are freed only at the end of the frame, so walking by index is safe while hooks run;
  // one added by a hook waits for the next contact. No snapshot: contacts come often and allocate
  // nothing.
  const std::size_t count = components_.size();
  // The first bound leaves out components added meanwhile, the second guards against a list that
  // shrank. Activity is tested on each pass, so a hook that deactivates the object stops the rest.
  for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (!component.IsCreated() || component.destroyed_ || !ActiveInHierarchy()) continue;
    Lifecycle::CallTrigger(component, other);
  }
}

// Appends parents before their children without clearing `out`: A with children B and D, and C
// under B, gives A, B, C, D.
void SceneObject::CollectTree(std::vector<SceneObject*>& out) {
  out.push_back(this);
  for (SceneObject* child : children_) child->CollectTree(out);
}

}  // namespace engine
