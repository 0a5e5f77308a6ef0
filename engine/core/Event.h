#pragma once
// Events are lists of callbacks called in subscription order. Subscribing returns an id to
// unsubscribe with. Invoking walks a copy, so a callback may subscribe or unsubscribe freely: a
// callback added during an invocation first runs at the next one, one removed is skipped.
// Copying an event copies no subscribers: a cloned component starts with nobody listening. The
// exception is the copy of a scene as its builder left it (a scene started again in place), whose
// events keep what the builder subscribed, each callback copied with the rest of the scene.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// True while a scene is copied as built or put back from that copy (engine/core/SceneReset.cpp).
inline bool& CopyingSceneAsBuilt() {
  static bool copying = false;
  return copying;
}
}  // namespace detail

template <class... Args>
class EventOf {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = int;

  EventOf() = default;
  EventOf(const EventOf& other) { TakeBuiltSubscribers(other); }
  // Assigning keeps the subscribers, but for the scene put back as built, as with the copy.
  EventOf& operator=(const EventOf& other) {
    if (this != &other) TakeBuiltSubscribers(other);
    return *this;
  }

  Id Subscribe(Callback callback) {
    Id id = nextId_++;
    entries_.push_back({id, std::make_shared<Callback>(std::move(callback))});
    return id;
  }
  void Unsubscribe(Id id) {
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
  }
  void Clear() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot) {
      bool stillSubscribed = std::any_of(entries_.begin(), entries_.end(),
                                         [&](const Entry& e) { return e.id == entry.id; });
      if (stillSubscribed) (*entry.callback)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Callback> callback;
  };
  void TakeBuiltSubscribers(const EventOf& other) {
    if (!detail::CopyingSceneAsBuilt()) return;
    entries_.clear();
    for (const Entry& entry : other.entries_) entries_.push_back({entry.id, std::make_shared<Callback>(*entry.callback)});
    nextId_ = other.nextId_;
  }
  std::vector<Entry> entries_;
  Id nextId_ = 1;
};

using Event = EventOf<>;

}  // namespace engine
