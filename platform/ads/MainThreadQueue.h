#pragma once
// Hands work from any thread to the game loop: Post from anywhere, Drain on the game loop once a
// frame. Work posted while a drain runs waits for the next one, so a frame's drain always ends.

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainThreadQueue {
 public:
  using Work = std::function<void()>;
  void Post(Work work);
  // Runs what was posted before this call, in posting order; returns how many ran.
  std::size_t Drain();
  std::size_t Pending() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Work> posted_;
};

}  // namespace platform
