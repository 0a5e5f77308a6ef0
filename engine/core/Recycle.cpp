// Copies of templates used again. A copy that is destroyed whole (every object it was made with
// freed together, none added to or taken from its components) is not given back to the heap: its
// objects and its components' storage wait, outside every scene, for the next Instantiate of the
// same template, which rebuilds the components from the template where they were and puts the
// objects back in the source's order and shape. What anyone sees is a fresh copy: the destroyed
// copy's hooks ran as for any destruction, its components' destructors ran at the end of the frame
// as before, every reference to it reads as absent from then on (a handle's life counter), and the
// new copy gets its hooks from Instantiate in the same order. Only the memory is the same, so a
// steady game (props, rings, obstacles, keys, effects made and destroyed over and over) stops
// allocating once each template has as many spares as it needs at once.

#include <algorithm>
#include <cassert>

#include "engine/core/Instances.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// The copy's objects, in the order gathered, hold the components of the source tree's, kind for
// kind (none added or destroyed since it was made, the template not changed since).
bool SameShape(const std::vector<SceneObject*>& source, const std::vector<SceneObject*>& copy) {
  if (source.size() != copy.size()) return false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const auto& want = source[i]->Components();
    const auto& have = copy[i]->Components();
    if (want.size() != have.size()) return false;
    for (std::size_t k = 0; k < want.size(); ++k) {
      const Component& wanted = *want[k];
      const Component& had = *have[k];
      if (typeid(wanted) != typeid(had)) return false;
    }
  }
  return true;
}

// More than the game ever frees of one template at once (a scene reset frees every prop).
constexpr std::size_t kSparesPerTemplate = 1024;

}  // namespace

detail::InstanceRecord::~InstanceRecord() {
  // Components were allocated whole by their Clone (plain operator new of their own size).
  for (Husk& husk : husks) ::operator delete(husk.place);
}

std::size_t Runtime::SpareCount() const {
  std::size_t count = 0;
  for (const auto& [source, list] : spares_) count += list.copies.size();
  return count;
}

void Runtime::GatherSpares(std::vector<SceneObject*>& tree, Scene& scene) {
  // The copies rooted in this tree and about to be freed whole.
  gathered_.clear();
  for (SceneObject* object : tree) {
    detail::InstanceRecord* record = object->instance_.get();
    if (!record || !object->freeing_ || !record->source->target) continue;
    record->order.clear();
    gathered_.push_back(record);
  }
  if (gathered_.empty()) return;
  for (SceneObject* object : tree) {
    if (!object->instanceId_ || !object->freeing_) continue;
    for (detail::InstanceRecord* record : gathered_) {
      if (record->id == object->instanceId_) {
        record->order.push_back(object);
        break;
      }
    }
  }
  bool any = false;
  for (detail::InstanceRecord*& record : gathered_) {
    // An object of the copy lives on elsewhere, or was freed before: the copy is freed as usual.
    std::vector<std::unique_ptr<detail::InstanceRecord>>& list = spares_[record->source.get()].copies;
    bool keep = record->order.size() == record->size && record->order.front()->instance_.get() == record &&
                list.size() < kSparesPerTemplate;
    if (keep) {
      sourceScratch_.clear();
      static_cast<SceneObject*>(record->source->target)->CollectTree(sourceScratch_);
      keep = SameShape(sourceScratch_, record->order);
    }
    if (!keep) {
      record = nullptr;
      continue;
    }
    any = true;
    for (SceneObject* object : record->order) {
      object->freeing_ = false;
      object->spare_ = true;
    }
  }
  if (!any) return;
  // Out of the scene, in the source's order (the tree lists parents before children, as the
  // template's tree does while its shape is unchanged; Reuse checks).
  // Ownership passes to the records below.
  for (std::unique_ptr<SceneObject>& owned : scene.objects_) {
    if (!owned->spare_) continue;
    owned->spare_ = false;
    (void)owned.release();
  }
  std::erase(scene.objects_, nullptr);
  for (detail::InstanceRecord* record : gathered_) {
    if (!record) continue;
    std::unique_ptr<detail::InstanceRecord> owned = std::move(record->order.front()->instance_);
    for (SceneObject* object : record->order) Hold(*record, *object);
    record->order.clear();
    spares_[owned->source.get()].copies.push_back(std::move(owned));
  }
  gathered_.clear();
}

void Runtime::Hold(detail::InstanceRecord& record, SceneObject& object) {
  ++object.Handle()->life;
  for (std::unique_ptr<Component>& component : object.components_) {
    Component* place = component.release();
    record.husks.push_back({place, &typeid(*place), place->Handle()});
    ++place->Handle()->life;
    place->~Component();
  }
  object.components_.clear();
  object.parent_ = nullptr;
  object.children_.clear();
  record.objects.emplace_back(&object);
}

void Runtime::PrepareSpares(const SceneObject& original, std::size_t count) {
  if (!original.GetScene().IsTemplate()) return;
  SpareList& spares = spares_[original.Handle().get()];
  spares.preparedIn = time_.frameCount;
  std::vector<std::unique_ptr<detail::InstanceRecord>>& list = spares.copies;
  count = std::min(count, kSparesPerTemplate);
  if (list.size() >= count) return;
  std::vector<SceneObject*>& tree = sourceScratch_;
  tree.clear();
  const_cast<SceneObject&>(original).CollectTree(tree);
  // First the spares of templates of the same shape that were not asked for now (a skin's props
  // after another skin's), then new ones, made in a scene that is not live, so no hook runs, and
  // held as a copy destroyed whole is.
  while (list.size() < count) {
    std::unique_ptr<detail::InstanceRecord> taken = TakeOver(original, tree, false);
    if (!taken) break;
    list.push_back(std::move(taken));
  }
  MakeSpares(original, list, count);
}

void Runtime::MakeSpares(const SceneObject& original, std::vector<std::unique_ptr<detail::InstanceRecord>>& list,
                         std::size_t count) {
  if (list.size() >= count) return;
  Scene holding("Spare copies", -1);
  std::vector<SceneObject*> made;
  while (list.size() < count) {
    SceneObject& root = detail::MakeTemplateCopy(original, holding);
    std::unique_ptr<detail::InstanceRecord> record = std::move(root.instance_);
    made.clear();
    root.CollectTree(made);
    for (std::unique_ptr<SceneObject>& owned : holding.objects_) (void)owned.release();
    holding.objects_.clear();
    for (SceneObject* object : made) Hold(*record, *object);
    list.push_back(std::move(record));
    ++copiesMadeAhead_;
  }
}

void Runtime::PrepareSpares(std::span<const std::shared_ptr<const Template>> originals, std::size_t count) {
  for (std::size_t i = 0; i < originals.size(); ++i) {
    if (!originals[i]) continue;
    // A template of a shape met earlier in the list shares that one's copies.
    bool met = false;
    for (std::size_t j = 0; j < i && !met; ++j) {
      if (!originals[j]) continue;
      sourceScratch_.clear();
      otherScratch_.clear();
      const_cast<SceneObject&>(originals[i]->Root()).CollectTree(sourceScratch_);
      const_cast<SceneObject&>(originals[j]->Root()).CollectTree(otherScratch_);
      met = SameShape(otherScratch_, sourceScratch_);
    }
    if (!met) PrepareSpares(originals[i]->Root(), count);
  }
}

void Runtime::PrepareSparesOfShape(std::span<const std::shared_ptr<const Template>> originals, std::size_t count) {
  count = std::min(count, kSparesPerTemplate);
  for (std::size_t i = 0; i < originals.size(); ++i) {
    if (!originals[i] || !originals[i]->Root().GetScene().IsTemplate()) continue;
    const SceneObject& original = originals[i]->Root();
    // Any of them may come to hold every copy of its shape (they pass from template to template,
    // and go back to the one last copied when a scene's reset frees them): room for all, now.
    spares_[original.Handle().get()].copies.reserve(count);
    sourceScratch_.clear();
    const_cast<SceneObject&>(original).CollectTree(sourceScratch_);
    // Every copy of this shape waiting counts, whichever template holds it: the next Instantiate
    // of any template of the shape takes one of them.
    std::size_t waiting = 0;
    for (const auto& [source, other] : spares_) {
      if (!other.copies.empty() && Fits(*other.copies.back(), sourceScratch_)) waiting += other.copies.size();
    }
    if (waiting >= count) continue;
    // Not marked as asked for in this frame: they are for whichever template of the shape comes.
    std::vector<std::unique_ptr<detail::InstanceRecord>>& list = spares_[original.Handle().get()].copies;
    MakeSpares(original, list, std::min(list.size() + (count - waiting), kSparesPerTemplate));
  }
}

bool Runtime::Fits(const detail::InstanceRecord& record, const std::vector<SceneObject*>& tree) {
  if (tree.size() != record.objects.size()) return false;
  std::size_t k = 0;
  for (const SceneObject* object : tree) {
    for (const auto& component : object->components_) {
      const Component& wanted = *component;
      if (k >= record.husks.size() || *record.husks[k].type != typeid(wanted)) return false;
      ++k;
    }
  }
  return k == record.husks.size();
}

std::unique_ptr<detail::InstanceRecord> Runtime::TakeOver(const SceneObject& original,
                                                         const std::vector<SceneObject*>& tree, bool any) {
  for (auto& [source, other] : spares_) {
    if (source == original.Handle().get() || other.copies.empty()) continue;
    if (!any && other.preparedIn == time_.frameCount) continue;
    detail::InstanceRecord& record = *other.copies.back();
    if (!Fits(record, tree)) continue;
    // The clone map's keys become this template's handles (the same nodes: nothing allocated).
    detail::CloneMap::Map& handles = record.map.handles;
    std::size_t needed = tree.size();
    for (const SceneObject* object : tree) needed += object->components_.size();
    if (handles.size() != needed) continue;
    nodeScratch_.clear();
    nodeScratch_.reserve(needed);
    while (!handles.empty()) nodeScratch_.push_back(handles.extract(handles.begin()));
    std::size_t n = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
      detail::CloneMap::Map::node_type& node = nodeScratch_[n++];
      node.key() = tree[i]->Handle().get();
      node.mapped() = record.objects[i]->Handle();
      handles.insert(std::move(node));
      for (const auto& component : tree[i]->components_) {
        detail::CloneMap::Map::node_type& part = nodeScratch_[n++];
        part.key() = component->Handle().get();
        part.mapped() = record.husks[k++].handle;
        handles.insert(std::move(part));
      }
    }
    nodeScratch_.clear();
    record.source = original.Handle();
    std::unique_ptr<detail::InstanceRecord> taken = std::move(other.copies.back());
    other.copies.pop_back();
    return taken;
  }
  return nullptr;
}

SceneObject* Runtime::ReuseSpare(const SceneObject& original, Scene& target, SceneObject* parent) {
  if (spares_.empty()) return nullptr;
  std::vector<SceneObject*>& tree = sourceScratch_;
  tree.clear();
  const_cast<SceneObject&>(original).CollectTree(tree);
  std::unique_ptr<detail::InstanceRecord> record;
  auto found = spares_.find(original.Handle().get());
  if (found != spares_.end() && !found->second.copies.empty()) {
    record = std::move(found->second.copies.back());
    found->second.copies.pop_back();
    // The template may have been changed since: the spare must have its shape, component for
    // component, or it is freed and a fresh copy made.
    if (!Fits(*record, tree)) return nullptr;
  } else {
    // None of its own: one of another template of its shape (the copies made ahead for a mix).
    record = TakeOver(original, tree, true);
    if (!record) return nullptr;
  }

  // The clone's map, pointed at this spare (keys already there: nothing allocated).
  std::size_t k = 0;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    record->map.handles[tree[i]->Handle().get()] = record->objects[i]->Handle();
    for (const auto& component : tree[i]->components_) {
      record->map.handles[component->Handle().get()] = record->husks[k++].handle;
    }
  }
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const SceneObject& source = *tree[i];
    SceneObject& copy = *record->objects[i];
    copy.scene_ = &target;
    if (copy.name_ != source.name_) copy.name_ = source.name_;
    if (copy.tag_ != source.tag_) copy.tag_ = source.tag_;
    copy.activeSelf_ = source.activeSelf_;
    copy.destroying_ = copy.freeing_ = copy.kept_ = false;
    SceneObject* copyParent = parent;
    if (i > 0) {
      std::size_t at = i;
      while (at-- > 0 && tree[at] != source.parent_) {
      }
      copyParent = record->objects[at].get();
    }
    copy.parent_ = copyParent;
    if (copyParent) copyParent->children_.push_back(&copy);
    copy.transform.worldStale_ = true;  // its children are put back after it
    copy.transform.CopyLocal(source.transform);
  }
  {
    detail::CloneMap* saved = detail::ActiveCloneMap();
    detail::ActiveCloneMap() = &record->map;
    k = 0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
      SceneObject& copy = *record->objects[i];
      for (const auto& component : tree[i]->components_) {
        Component* made = component->CopyConstructAt(record->husks[k++].place);
        made->owner_ = &copy;
        copy.components_.emplace_back(made);
      }
    }
    detail::ActiveCloneMap() = saved;
  }
  record->husks.clear();
  SceneObject& root = *record->objects.front();
  for (std::unique_ptr<SceneObject>& object : record->objects) target.objects_.push_back(std::move(object));
  record->objects.clear();
  root.instance_ = std::move(record);
  return &root;
}

}  // namespace engine
