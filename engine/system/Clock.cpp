/*
 * Reads the local wall-clock time and holds the one replaceable Clock that Clock::Instance() hands
 * out. LocalTimeStamp bypasses that slot and goes to the system directly.
 */
#include "engine/system/Clock.h"

#include <ctime>

namespace engine {
namespace {

std::unique_ptr<Clock>& Slot() {
  static std::unique_ptr<Clock> slot;
  return slot;
}

}  // namespace

Clock& Clock::Instance() {
  // Checked on every call, so a slot emptied with null fills again here.
  if (!Slot()) Slot() = std::make_unique<SystemClock>();
  return *Slot();
}

std::unique_ptr<Clock> Clock::SetInstance(std::unique_ptr<Clock> clock) {
  std::unique_ptr<Clock> previous = std::move(Slot());
  Slot() = std::move(clock);
  return previous;
}

LocalTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r: the reentrant form, which leaves no shared static buffer behind.
  if (localtime_r(&now, &local) == nullptr) return {};
  // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday, local.tm_yday};
}

std::string LocalTimeStamp(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  char text[64];
  return std::strftime(text, sizeof text, format, &local) ? text : "";
}

}  // namespace engine
