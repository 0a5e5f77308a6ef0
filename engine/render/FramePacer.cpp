#include "engine/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); }) {}

FramePacer::FramePacer(Now now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

void FramePacer::SetCap(double framesPerSecond) {
  cap_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
  period_ = cap_ > 0.0
                ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap_))
                : Clock::duration{};
  started_ = false;
}

void FramePacer::EndFrame() {
  if (cap_ <= 0.0) return;
  const Clock::time_point now = now_();
  if (!started_) {
    // The chain of slots starts at the end of the first frame.
    started_ = true;
    deadline_ = now;
    return;
  }
  deadline_ += period_;
  if (deadline_ <= now) {
    // Overran: the next slot starts now instead of being squeezed to catch up.
    deadline_ = now;
    return;
  }
  sleep_(deadline_ - now);
}

bool VsyncWatch::Add(double frameSeconds) {
  if (decided_) return false;
  frames_.push_back(frameSeconds);
  if (static_cast<int>(frames_.size()) < kFramesWatched) return false;
  decided_ = true;
  std::nth_element(frames_.begin(), frames_.begin() + kFramesWatched / 2, frames_.end());
  const double median = frames_[kFramesWatched / 2];
  frames_ = {};
  return median < 0.75 / refreshHz_;
}

}  // namespace engine
