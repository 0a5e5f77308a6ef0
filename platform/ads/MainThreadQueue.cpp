#include "platform/ads/MainThreadQueue.h"

namespace platform {

void MainThreadQueue::Post(Work work) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  std::vector<Work> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
    posted_.swap(spare_);
  }
  // Outside the lock: the work may post more, or the other thread may post meanwhile.
  for (Work& work : batch) work();
  const std::size_t ran = batch.size();
  batch.clear();
  std::lock_guard lock(mutex_);
  if (batch.capacity() > spare_.capacity()) spare_.swap(batch);
  return ran;
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return posted_.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  posted_.clear();
}

}  // namespace platform
