#include "platform/ads/AdNetwork.h"

namespace platform {
namespace {

std::shared_ptr<AdNetwork>& Slot() {
  static std::shared_ptr<AdNetwork> slot;
  return slot;
}

}  // namespace

void AdEvent::Subscribe(Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_.push_back(std::make_shared<const Handler>(std::move(handler)));
}

void AdEvent::Invoke(const AdEventArgs& args) const {
  // Handlers run outside the lock: one that subscribes another must not deadlock. Nothing is
  // copied: a handler is never removed, so each one taken under the lock stays alive while it
  // runs; those subscribed meanwhile wait for the next event.
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    count = handlers_.size();
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Handler* handler = nullptr;
    {
      std::lock_guard lock(mutex_);
      handler = handlers_[i].get();
    }
    (*handler)(args);
  }
}

std::size_t AdEvent::Count() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

AdNetwork* AdNetwork::Instance() {
  return Slot().get();
}

std::shared_ptr<AdNetwork> AdNetwork::SetInstance(std::shared_ptr<AdNetwork> network) {
  std::shared_ptr<AdNetwork> previous = std::move(Slot());
  Slot() = std::move(network);
  return previous;
}

}  // namespace platform
