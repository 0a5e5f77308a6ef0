#pragma once
// Real time that only goes forward, for advert latency, video length and banner renewal (the wall
// clock jumps when the player or the network changes it). An interface so tests move time by hand
// instead of waiting for it.

#include <atomic>
#include <chrono>

namespace platform {

class MonotonicClock {
 public:
  using Duration = std::chrono::nanoseconds;
  virtual ~MonotonicClock() = default;
  // Time since an arbitrary origin; never decreases. Safe from any thread.
  virtual Duration Now() const = 0;
  // A manual clock moves only when told to, so whoever waits on it must be woken by hand.
  virtual bool Manual() const { return false; }
};

class SteadyClock : public MonotonicClock {
 public:
  Duration Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

class ManualClock : public MonotonicClock {
 public:
  Duration Now() const override { return Duration(now_.load()); }
  bool Manual() const override { return true; }
  void Advance(Duration by) { now_ += by.count(); }
  void AdvanceSeconds(double seconds) {
    Advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
  }

 private:
  std::atomic<Duration::rep> now_{0};
};

inline MonotonicClock::Duration Seconds(double seconds) {
  return std::chrono::duration_cast<MonotonicClock::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform
