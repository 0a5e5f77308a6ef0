/*
 * Words the error for a reference that can't be followed, and keeps the one map pointer that copy
 * constructors consult while a tree is cloned.
 */
#include "engine/core/Object.h"

namespace engine {

std::string ObjectHandle::Description() const {
  if (!described) return {};
  const std::string& object = owner ? owner->name : name;
  if (kind.empty()) return "'" + object + "'";
  return std::string(kind) + " on '" + object + "'";
}

void ThrowMissingReference(const ObjectHandle* handle) {
  // The target is still there, so only the life count can have failed: the object has begun a
  // newer life.
  if (handle && handle->target) {
    throw MissingReference("a reference to an earlier life of an object was used after that life ended; "
                           "test the reference first");
  }
  if (handle && handle->described) {
    throw MissingReference("a reference to " + handle->Description() +
                           " was used after it was destroyed; test the reference first");
  }
  throw MissingReference("an empty reference was used; set it with the scene or test it first");
}

}  // namespace engine

namespace engine::detail {

CloneMap*& ActiveCloneMap() {
  static CloneMap* map = nullptr;
  return map;
}

std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& handle) {
  CloneMap* map = ActiveCloneMap();
  if (map && handle) {
    auto found = map->handles.find(handle.get());
    if (found != map->handles.end()) return found->second;
  }
  // A handle outside the cloned tree comes back unchanged, which tells Object's copy constructor
  // to make a new one.
  return handle;
}

}  // namespace engine::detail
