#pragma once
// Lends props to the prop lines and takes them back, so that props are made at most once per scene
// and then reused: first in, first out. A prop is made only when the pool has none idle, from a
// random prop template of the selected pipe skin, and never destroyed. Every prop, lent or idle, is
// a child of the pool's object; an idle one is inactive and kinematic.
//
// The idle props sit in a ring buffer that grows only when it is full, so once the pool has reached
// its largest size neither lending nor returning allocates.

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/Singleton.h"

namespace engine {
class SceneObject;
}

namespace spinward {

// A first-in-first-out queue of props over a ring buffer.
class PropQueue {
 public:
  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  std::size_t Capacity() const { return slots_.size(); }
  void PushBack(engine::SceneObject& prop);
  // The front prop, removed; null when empty.
  engine::SceneObject* PopFront();
  // The idle prop at position i from the front.
  engine::SceneObject* At(std::size_t i) const { return slots_[(head_ + i) % slots_.size()].Get(); }

 private:
  std::vector<engine::Ref<engine::SceneObject>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class PropPool : public Singleton<PropPool> {
  ENGINE_COMPONENT(PropPool)

 public:
  int propAmount = 0;     // props made so far
  PropQueue listOfProps;  // idle props, front lent first

  // A prop to lay: the oldest idle one as it was left, or a new one (null, with an error in the
  // log, when the selected skin has no prop templates).
  engine::SceneObject* GetProp();
  void ReturnProp(engine::SceneObject& prop);
};

}  // namespace spinward
