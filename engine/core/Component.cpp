/*
 * Carries components through their lifecycle and passes their delayed calls and routines on to the
 * current Runtime. SetEnabled and the tree walks both end in Lifecycle::Activate and Deactivate,
 * which use the created_ and live_ flags to run each hook only when it is due. The tree walks go
 * over a snapshot of weak references, because a hook may destroy components or change the
 * hierarchy on the way.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const {
  return owner_->transform;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored either way; hooks run only on an active object in a live scene. Otherwise
  // Activate reads the flag when the object becomes active.
  if (!owner_ || !owner_->GetScene().IsLive() || !owner_->ActiveInHierarchy()) return;
  if (enabled) {
    Lifecycle::Activate(*this);
  } else {
    Lifecycle::Deactivate(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  // live_ alone isn't enough: while a tree is being deactivated, a component not yet reached is
  // still live though its object is already inactive.
  return live_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  Runtime::Current().Schedule(*this, method, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  Runtime::Current().Schedule(*this, method, delaySeconds, repeatSeconds);
}

bool Component::IsInvoking(std::string_view method) const {
  return Runtime::Current().IsScheduled(*this, method);
}
bool Component::IsInvoking() const {
  return Runtime::Current().IsScheduled(*this, {});
}
void Component::CancelInvoke(std::string_view method) {
  Runtime::Current().CancelScheduled(*this, method);
}
void Component::CancelInvoke() {
  Runtime::Current().CancelScheduled(*this, {});
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Runtime::Current().Start(*this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& routine) {
  Runtime::Current().Stop(routine);
}
void Component::StopAllRoutines() {
  Runtime::Current().StopRoutinesOf(*this);
}

// The end of the lookup chain: overrides fall back to their base's FindMethod, and an unknown name
// arrives here.
Method Component::FindMethod(std::string_view /*name*/) const {
  return nullptr;
}

bool Component::CallMethod(std::string_view name) {
  Method method = FindMethod(name);
  if (!method) {
    Log::Error(std::string(KindName()) + " on '" + (owner_ ? owner_->Name() : std::string("?")) +
               "' has no method named '" + std::string(name) + "'");
    return false;
  }
  // The name is copied because a string_view need not end in a null character; the temporary lasts
  // until the call returns.
  Lifecycle::Guard(*this, std::string(name).c_str(), [&] { (this->*method)(); });
  return true;
}

void Lifecycle::CallCreate(Component& c) {
  // Set before the hook runs, so an Activate reached from inside OnCreate doesn't run OnCreate
  // again.
  c.created_ = true;
  Runtime::Current().Register(c);
  Guard(c, "OnCreate", [&] { c.OnCreate(); });
}

void Lifecycle::ReportFailure(Component& c, const char* hook, const char* what) {
  Log::Error(std::string(hook) + " of " + std::string(c.KindName()) + " on '" +
             (c.owner_ ? c.owner_->Name() : std::string("?")) + "' failed: " + what);
}

void Lifecycle::Activate(Component& c) {
  SceneObject* owner = c.owner_;
  if (!owner || c.destroying_) return;
  if (!c.created_) {
    CallCreate(c);
    // OnCreate may have deactivated the object or disabled the component.
  }
  // Everything is checked anew after OnCreate. The live_ test also covers an OnCreate that already
  // led to a nested Activate, which would otherwise give a second OnEnable.
  if (c.enabled_ && !c.live_ && owner->ActiveInHierarchy() && !c.destroying_) {
    // Set before OnEnable, so a component that disables itself there still gets its OnDisable.
    c.live_ = true;
    if (!c.started_) Runtime::Current().NoteStartPending();
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Lifecycle::Deactivate(Component& c) {
  if (!c.live_) return;
  // Cleared before the hook, so a nested Deactivate returns at once instead of running OnDisable
  // twice.
  c.live_ = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

namespace {

struct SnapshotLists {
  // unique_ptr: a nested snapshot may grow the outer vector while an outer list is in use.
  std::vector<std::unique_ptr<std::vector<Ref<Component>>>> lists;
  // The number of lists in use, and so the index of the next free one: a snapshot taken during
  // another's walk uses lists[1] while the outer one holds lists[0].
  std::size_t depth = 0;
};
SnapshotLists& Lists() {
  static SnapshotLists lists;
  return lists;
}

// Parents come before their children, and an object's components keep their own order.
void CollectComponents(const SceneObject& object, std::vector<Ref<Component>>& out) {
  for (const auto& component : object.Components()) out.emplace_back(component.get());
  for (const SceneObject* child : object.Children()) CollectComponents(*child, out);
}

}  // namespace

ComponentSnapshot::ComponentSnapshot(SceneObject& root) {
  SnapshotLists& pool = Lists();
  if (pool.depth == pool.lists.size()) pool.lists.push_back(std::make_unique<std::vector<Ref<Component>>>());
  list_ = pool.lists[pool.depth++].get();
  CollectComponents(root, *list_);
}

// Snapshots must end in the reverse order of their creation, as depth only counts; scoped
// temporaries ensure that.
ComponentSnapshot::~ComponentSnapshot() {
  list_->clear();  // keeps the capacity
  --Lists().depth;
}

void Lifecycle::ActivateTree(SceneObject& root) {
  for (const Ref<Component>& component : ComponentSnapshot(root)) {
    // Checked at each step, since an earlier component's hook may have destroyed this one or
    // deactivated its object.
    if (component && component->owner_->ActiveInHierarchy()) Activate(*component);
  }
}

void Lifecycle::DeactivateTree(SceneObject& root) {
  Runtime& runtime = Runtime::Current();
  for (const Ref<Component>& component : ComponentSnapshot(root)) {
    if (!component) continue;
    // Done even for a component that isn't live, since a disabled one can still have routines
    // running.
    runtime.StopRoutinesOf(*component);
    // An earlier OnDisable may have activated the object again; its components then stay live.
    if (!component->owner_->ActiveInHierarchy()) Deactivate(*component);
  }
}

}  // namespace engine
