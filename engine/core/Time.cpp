/*
 * Answers time queries from the current runtime's TimeState, looked up on each call, so no clock
 * is kept here. The setters change that same state: the time scale and the count of pause holds.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

float Time::DeltaTime() {
  const TimeState& t = Runtime::Current().GetTime();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
  return Runtime::Current().GetTime().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
  return Runtime::Current().GetTime().fixedDeltaTime;
}
double Time::TimeSinceStart() {
  return Runtime::Current().GetTime().time;
}
double Time::UnscaledTimeSinceStart() {
  return Runtime::Current().GetTime().unscaledTime;
}
long long Time::FrameCount() {
  return Runtime::Current().GetTime().frameCount;
}
float Time::TimeScale() {
  return Runtime::Current().GetTime().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, so -0.5 becomes 0.
  Runtime::Current().GetTime().timeScale = std::max(0.0f, scale);
}
void Time::HoldPause() {
  ++Runtime::Current().GetTime().pauseHolds;
}
void Time::ReleasePause() {
  int& holds = Runtime::Current().GetTime().pauseHolds;
  // Stops at zero, so a surplus release cannot cancel a later hold.
  if (holds > 0) --holds;
}
bool Time::Paused() {
  return Runtime::Current().GetTime().pauseHolds > 0;
}

}  // namespace engine
