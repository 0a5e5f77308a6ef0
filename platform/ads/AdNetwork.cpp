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
  // Handlers run outside the lock: one that subscribes another must not deadlock.
  std::vector<std::shared_ptr<const Handler>> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = handlers_;
  }
  for (const auto& handler : snapshot) (*handler)(args);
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
