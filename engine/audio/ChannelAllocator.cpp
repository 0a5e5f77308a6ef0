/*
 * Assigns channels purely by bookkeeping on the times callers pass in, so every `now` must come
 * from the same clock. Effects expire by themselves once their end time passes, while loops stay
 * until Release.
 */
#include "engine/audio/ChannelAllocator.h"

#include <cassert>
#include <limits>

namespace engine {

ChannelAllocator::ChannelAllocator(int channels) : slots_(static_cast<std::size_t>(channels)) {
  assert(channels > 0 && "ChannelAllocator: give at least one channel");
}

int ChannelAllocator::ClaimEffect(double now, double seconds) {
  return Claim(now, false, seconds);
}

int ChannelAllocator::ClaimLoop(double now) {
  return Claim(now, true, 0.0);
}

int ChannelAllocator::Claim(double now, bool loop, double seconds) {
  int chosen = -1;
  for (int i = 0; i < ChannelCount(); ++i) {
    if (!IsBusy(i, now)) {
      chosen = i;
      break;
    }
  }
  // With nothing free, the effect claimed earliest gives way and loops are passed over. If channel
  // 0 holds a loop and channels 1 and 2 hold effects from claims 2 and 3, channel 1 is taken.
  if (chosen < 0) {
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (int i = 0; i < ChannelCount(); ++i) {
      const Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (!slot.loop && slot.started < oldest) {
        oldest = slot.started;
        chosen = i;
      }
    }
  }
  if (chosen < 0) return -1;
  Slot& slot = slots_[static_cast<std::size_t>(chosen)];
  slot.loop = loop;
  slot.end = now + seconds;
  // A claim counter rather than the time orders the slots, so sounds started at the same `now`
  // still have an oldest.
  slot.started = nextClaim_++;
  return chosen;
}

void ChannelAllocator::Release(int channel) {
  if (channel < 0 || channel >= ChannelCount()) return;
  slots_[static_cast<std::size_t>(channel)] = Slot{};
}

bool ChannelAllocator::IsBusy(int channel, double now) const {
  const Slot& slot = slots_[static_cast<std::size_t>(channel)];
  // The end is exclusive: an effect ending at 10.5 leaves its channel free at exactly 10.5. A loop
  // ignores its end time, which is why ClaimLoop can pass 0 seconds.
  return slot.loop || (slot.started != 0 && now < slot.end);
}

bool ChannelAllocator::IsLoop(int channel) const {
  return slots_[static_cast<std::size_t>(channel)].loop;
}

int ChannelAllocator::BusyCount(double now) const {
  int busy = 0;
  for (int i = 0; i < ChannelCount(); ++i) busy += IsBusy(i, now) ? 1 : 0;
  return busy;
}

int ChannelAllocator::EffectCount(double now) const {
  int effects = 0;
  for (int i = 0; i < ChannelCount(); ++i) effects += IsBusy(i, now) && !IsLoop(i) ? 1 : 0;
  return effects;
}

}  // namespace engine
