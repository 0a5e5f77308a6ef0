#pragma once
// Hands work from any thread to the game loop: Post from anywhere, Drain on the game loop once a
// frame. Work posted while a drain runs waits for the next one, so a frame's drain always ends.
// Work is kept inline and the two lists trade their storage from drain to drain, so once they have
// grown to the most posted between two drains, posting and draining allocate nothing.

#include <mutex>
#include <vector>

#include "platform/ads/InlineFunction.h"

namespace platform {

class MainThreadQueue {
 public:
  // Room for an advert event handed over with its arguments (AdEventArgs) and its sender.
  using Work = InlineFunction<void(), 128>;
  void Post(Work work);
  // Runs what was posted before this call, in posting order; returns how many ran.
  std::size_t Drain();
  std::size_t Pending() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Work> posted_;
  std::vector<Work> spare_;  // the storage of the last drain, empty, for the next posts
};

}  // namespace platform
