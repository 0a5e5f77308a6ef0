#pragma once
// Game time, read by components through the current runtime.

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;          // this frame's game time (scaled)
  float unscaledDeltaTime = 0.0f;  // this frame's real time
  float fixedDeltaTime = 0.02f;    // one physics step of game time
  float timeScale = 1.0f;
  // While anything holds a pause (a full-screen advert), game time stands still whatever the
  // time scale: deltaTime is 0, no fixed step runs, delayed calls wait. Real time goes on.
  int pauseHolds = 0;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame (a stall, a debugger) counts as this
  double time = 0.0;                     // game time since start
  double unscaledTime = 0.0;
  double fixedTime = 0.0;    // game time of the last fixed step
  long long frameCount = 0;  // frames begun so far; the first frame is 1
  double accumulator = 0.0;  // game time not yet covered by fixed steps
  bool inFixedStep = false;
};

class Time {
 public:
  // The frame's delta time; 0.02 inside a fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static double TimeSinceStart();
  static double UnscaledTimeSinceStart();
  static long long FrameCount();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Pauses game time from the next frame on until every hold is released; holds nest.
  static void HoldPause();
  static void ReleasePause();
  static bool Paused();
};

}  // namespace engine
