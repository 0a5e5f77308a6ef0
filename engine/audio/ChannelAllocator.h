#pragma once
// Which mixer channel a new sound goes to. Effects overlap, each on its own channel; when every
// channel is busy the effect that started first gives its channel up. Loops (music) keep theirs
// until stopped and are never taken. Pure bookkeeping on a clock the caller passes in, so the rule
// is the same with a device, without one, and in tests.

#include <cstdint>
#include <vector>

namespace engine {

class ChannelAllocator {
 public:
  explicit ChannelAllocator(int channels);

  int ChannelCount() const { return static_cast<int>(slots_.size()); }

  // A channel for an effect of `seconds` starting at `now`: a free one (lowest first), else the
  // effect that started first yields. -1 when every channel holds a loop.
  int ClaimEffect(double now, double seconds);
  // A channel for a loop, found the same way; the loop holds it until Release.
  int ClaimLoop(double now);
  void Release(int channel);

  bool IsBusy(int channel, double now) const;
  bool IsLoop(int channel) const;
  int BusyCount(double now) const;
  // Busy channels that hold an effect, not a loop.
  int EffectCount(double now) const;

 private:
  struct Slot {
    bool loop = false;
    double end = 0.0;           // an effect's channel is free from then on
    std::uint64_t started = 0;  // claim order; the smallest busy effect is the oldest
  };
  int Claim(double now, bool loop, double seconds);

  std::vector<Slot> slots_;
  std::uint64_t nextClaim_ = 1;
};

}  // namespace engine
