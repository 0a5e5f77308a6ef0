#pragma once
// Runs the frame loop in a window: pump events, step the runtime (which renders in phase 7), show
// the frame. On the desktop frames take their real time and the game does not step while the
// window is minimised or unfocused; offscreen every frame is 1/60 s, so a run repeats exactly.
//
// Pacing (desktop only; offscreen frames run as fast as they can): a frame cap set with SetFrameCap
// holds; without one, frames are capped at the display's refresh rate whenever vsync is not in
// effect, that is when the swap interval could not be set or when the swaps turn out not to wait.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameLog.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace engine {

class WindowDriver {
 public:
  // Adds `render` to the runtime's systems for the driver's lifetime.
  WindowDriver(Runtime& runtime, Window& window, RenderSystem& render);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  struct Result {
    long long frames = 0;
    bool screenshotWritten = false;
  };
  // Runs `frames` frames (< 0: until quit or the window closes). With a screenshot path, the last
  // frame drawn is written there as PNG before it is shown.
  Result Run(long long frames, const std::string& screenshotPath = {});

  // One turn of the loop for a host that owns the loop and paces it (the browser's animation
  // frames): pumps the events, then steps and shows one frame of the real time since the last
  // turn, or, while the window is paused, shows the pause once and steps nothing (the time away
  // does not count). With `fixedFrames` every turn is 1/60 s of game time instead, as offscreen,
  // so a seeded run repeats exactly whatever the frames cost. Returns false once the runtime has
  // been asked to quit.
  bool Turn(bool fixedFrames = false);

  // Frames per second; 0 lifts the cap; nothing: the refresh rate when vsync is not in effect.
  void SetFrameCap(std::optional<double> framesPerSecond) { frameCap_ = framesPerSecond; }
  // The cap in force (0: none); settles over the first frames when vsync is on.
  double FrameCap() const { return pacer_.Cap(); }

  // Desktop and browser: raised when the window loses focus or is minimised (a hidden tab), before
  // one more frame is stepped and shown (with no time passing) so that what the listeners put up is
  // on screen while the player is away. Nothing steps after it until the window is back.
  Event onPause;

 private:
  void StartPacing();
  // Raises onPause, then steps and shows one frame with no time passing.
  void ShowPauseFrame();
  void WatchVsync(double frameSeconds);

  Runtime& runtime_;
  Window& window_;
  RenderSystem& render_;
  std::optional<double> frameCap_;
  FramePacer pacer_;
  std::optional<VsyncWatch> vsyncWatch_;
  std::unique_ptr<FrameLog> log_ = FrameLog::FromEnvironment();
  bool turnStarted_ = false;
  bool turnPauseShown_ = false;
  std::chrono::steady_clock::time_point lastTurn_{};
};

}  // namespace engine
