#pragma once
// Private to engine/core: what an instantiated copy of a template remembers, so that once the whole
// copy is destroyed its objects and its components' storage can be used again by the next copy of
// the same template (Recycle.cpp).

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Scene;
class SceneObject;
}

namespace engine::detail {

struct InstanceRecord {
  std::shared_ptr<ObjectHandle> source;  // the template object copied (held: its address stays unique)
  std::uint64_t id = 0;                  // carried by every object of the copy
  std::size_t size = 0;                  // objects copied
  CloneMap map;                          // source handles -> the copy's

  // While the copy waits to be used again: its objects in the source tree's order (parents before
  // children), and its components' storage in the same order, already destroyed.
  struct Husk {
    void* place;
    const std::type_info* type;
    std::shared_ptr<ObjectHandle> handle;
  };
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<Husk> husks;
  std::vector<SceneObject*> order;  // scratch while the copy is gathered

  InstanceRecord() = default;
  InstanceRecord(const InstanceRecord&) = delete;
  InstanceRecord& operator=(const InstanceRecord&) = delete;
  ~InstanceRecord();
};

// A new copy of a template's object in `target`, its hooks not run, with its record on its root
// (Instantiate.cpp).
SceneObject& MakeTemplateCopy(const SceneObject& original, Scene& target);

}  // namespace engine::detail
