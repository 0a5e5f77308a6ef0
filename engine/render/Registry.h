#pragma once
// The live cameras, renderers and emitters: each adds itself when enabled and leaves when disabled,
// so the render system walks exactly what is on screen.

#include <cassert>
#include <cstddef>
#include <vector>

namespace engine {

// A component's place in a LiveList. A copy (Instantiate) starts outside every list.
struct LiveSlot {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t index = kNone;
  LiveSlot() = default;
  LiveSlot(const LiveSlot&) {}
  LiveSlot& operator=(const LiveSlot&) { return *this; }
};

// T has a `LiveSlot liveSlot` member reachable by this class.
template <class T>
class LiveList {
 public:
  void Add(T& item) {
    assert(item.liveSlot.index == LiveSlot::kNone &&
           "LiveList: added twice; pair every Add (OnEnable) with a Remove (OnDisable)");
    item.liveSlot.index = items_.size();
    items_.push_back(&item);
  }
  // Ordered lists keep enable order (cameras: the first main camera wins); the others swap the
  // last entry into the gap, since the renderer sorts what it draws anyway.
  void Remove(T& item, bool keepOrder = false) {
    std::size_t slot = item.liveSlot.index;
    if (slot == LiveSlot::kNone) return;
    assert(items_[slot] == &item && "LiveList: the slot does not belong to this item");
    if (keepOrder) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(slot));
      for (std::size_t i = slot; i < items_.size(); ++i) items_[i]->liveSlot.index = i;
    } else {
      items_[slot] = items_.back();
      items_[slot]->liveSlot.index = slot;
      items_.pop_back();
    }
    item.liveSlot.index = LiveSlot::kNone;
  }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

class Camera;
class MeshRenderer;
class ParticleEmitter;

struct RenderRegistry {
  LiveList<Camera> cameras;
  LiveList<MeshRenderer> renderers;
  LiveList<ParticleEmitter> emitters;
  static RenderRegistry& Get();
};

}  // namespace engine
