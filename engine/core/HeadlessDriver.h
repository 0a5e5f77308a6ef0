#pragma once
// Steps the runtime with a fixed frame time and no window, no GL and no audio device: tests, tools,
// the autoplay bot and benchmarks run the game this way, and the same inputs give the same run.

#include "engine/core/Runtime.h"
#include "engine/core/StopSignals.h"

namespace engine {

class HeadlessDriver {
 public:
  explicit HeadlessDriver(Runtime& runtime, float frameSeconds = 1.0f / 60.0f)
      : runtime_(runtime), frameSeconds_(frameSeconds) {}

  // Runs `frames` frames, or until quit is requested (or a stop signal came, StopSignals.h);
  // frames < 0 runs until then.
  // Returns the number of frames run.
  long long Run(long long frames) {
    long long ran = 0;
    while ((frames < 0 || ran < frames) && !runtime_.QuitRequested() && !StopRequested()) {
      runtime_.Step(frameSeconds_);
      ++ran;
    }
    return ran;
  }

 private:
  Runtime& runtime_;
  float frameSeconds_;
};

}  // namespace engine
