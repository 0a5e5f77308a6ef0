#pragma once
// The local wall-clock time (daily rewards, the time of day). An interface so a test fixes the
// time; the program's default reads the system clock in the local time zone.

#include <memory>
#include <string>

namespace engine {

struct LocalTime {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // day of the month, 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..60 (a leap second)
  int weekday = 6;  // 0 Sunday .. 6 Saturday
  int yearDay = 0;  // 0..365
  bool operator==(const LocalTime&) const = default;
};

// The system clock's local time now, as strftime's `format` writes it ("%Y-%m-%d %H:%M:%S"): for
// stamps that tell when something really happened (a log line, the name of a broken file kept
// aside), so never a test's fixed Clock.
std::string LocalTimeStamp(const char* format);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;

  // The one-instance slot; holds a SystemClock until something else is installed. SetInstance
  // returns the clock it replaces; null empties the slot (a fresh default follows).
  static Clock& Instance();
  static std::unique_ptr<Clock> SetInstance(std::unique_ptr<Clock> clock);
};

class SystemClock : public Clock {
 public:
  LocalTime Now() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime time = {}) : time_(time) {}
  LocalTime Now() const override { return time_; }
  void Set(const LocalTime& time) { time_ = time; }

 private:
  LocalTime time_;
};

}  // namespace engine
