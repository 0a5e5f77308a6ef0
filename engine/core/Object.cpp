#include "engine/core/Object.h"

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
  return handle;
}

}  // namespace engine::detail
