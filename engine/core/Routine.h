#pragma once
// Routines: C++20 coroutines that resume across frames, owned by a component.
//
//   engine::Routine Blink() {
//     for (;;) { Toggle(); co_await engine::WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// StartRoutine runs the body at once up to its first co_await. WaitSeconds (game time, scaled),
// NextFrame and WaitUntil resume in the frame's routine phase, no earlier than the next frame;
// WaitEndOfFrame resumes after this frame's render. A routine stops for good when its object is
// deactivated or destroyed, or with StopRoutine.

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;          // game time, for Seconds
    long long suspendedInFrame = 0;  // frame count when it last suspended
    std::function<bool()> condition;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to whoever runs it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
double RoutineClockNow();
long long RoutineFrameNow();
inline void Suspend(Routine::Handle handle, WaitKind kind) {
  handle.promise().wait = kind;
  handle.promise().suspendedInFrame = RoutineFrameNow();
}
}  // namespace detail

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const {
    detail::Suspend(handle, WaitKind::Seconds);
    handle.promise().resumeAt = detail::RoutineClockNow() + seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const { detail::Suspend(handle, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const { detail::Suspend(handle, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase (from the next frame on) where the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const {
    detail::Suspend(handle, WaitKind::Until);
    handle.promise().condition = condition;
  }
  void await_resume() const noexcept {}
};

// A weak handle on a started routine.
struct RunningRoutine;
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RunningRoutine> routine) : routine_(std::move(routine)) {}
  bool IsRunning() const;
  const std::weak_ptr<RunningRoutine>& Get() const { return routine_; }

 private:
  std::weak_ptr<RunningRoutine> routine_;
};

}  // namespace engine
