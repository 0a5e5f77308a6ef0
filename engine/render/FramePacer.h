#pragma once
// Paces a window's frames when nothing else does. With vsync the buffer swap waits for the display;
// without it (a driver that refuses it, or a virtual display whose swaps return at once) the loop
// would draw as fast as the CPU allows, for frames nobody can see. The pacer then sleeps after each
// frame until that frame's slot of 1/cap seconds is over.
//
// Slots follow a deadline, so short sleeps that wake late even out; a frame that overruns its slot
// is not made up by rushing the next ones (the deadline restarts from now).
//
// VsyncWatch tells whether a swap that claims vsync really waits: over its first frames, a median
// frame time below three quarters of the display's period means it does not.

#include <chrono>
#include <functional>
#include <vector>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using Sleep = std::function<void(Clock::duration)>;

  // The defaults are the steady clock and this thread's sleep; tests pass their own.
  FramePacer();
  FramePacer(Now now, Sleep sleep);

  // Frames per second; 0 or less: no cap.
  void SetCap(double framesPerSecond);
  double Cap() const { return cap_; }
  // After a frame has been shown: waits out the rest of its slot.
  void EndFrame();
  // The pause of a minimised or unfocused window ends the chain of slots.
  void Restart() { started_ = false; }

 private:
  Now now_;
  Sleep sleep_;
  double cap_ = 0.0;
  Clock::duration period_{};
  Clock::time_point deadline_{};
  bool started_ = false;
};

class VsyncWatch {
 public:
  static constexpr int kFramesWatched = 30;

  explicit VsyncWatch(double refreshHz) : refreshHz_(refreshHz) {}
  // The time of one shown frame. Returns true once, on the frame that proves the swaps do not wait.
  bool Add(double frameSeconds);
  bool Decided() const { return decided_; }

 private:
  double refreshHz_;
  std::vector<double> frames_;
  bool decided_ = false;
};

}  // namespace engine
