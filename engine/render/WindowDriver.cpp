/*
 * Runs the game from a window, either in Run's own loop or one frame per Turn for a caller that
 * owns the loop. Both pump events, match the viewport to the drawable size, step the runtime, then
 * swap. Run also paces frames and can log them and save a screenshot. The render system is
 * registered with the runtime for the driver's lifetime.
 */
#include "engine/render/WindowDriver.h"

#include "engine/core/StopSignals.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

WindowDriver::WindowDriver(Runtime& runtime, Window& window, RenderSystem& render)
    : runtime_(runtime), window_(window), render_(render) {
  runtime_.AddSystem(render_, RenderSystem::kSystemOrder);
}

WindowDriver::~WindowDriver() {
  runtime_.RemoveSystem(render_);
}

// An explicit frame cap wins over vsync on the desktop. Without either, the refresh rate is the
// cap; with vsync alone the cap is 0 and a watch checks that swaps really wait.
void WindowDriver::StartPacing() {
  vsyncWatch_.reset();
  if (window_.Mode() != DisplayMode::Desktop) {
    pacer_.SetCap(0.0);
  } else if (frameCap_) {
    pacer_.SetCap(*frameCap_);
  } else if (!window_.VsyncOn()) {
    pacer_.SetCap(window_.RefreshRate());
  } else {
    pacer_.SetCap(0.0);
    vsyncWatch_.emplace(window_.RefreshRate());
  }
}

void WindowDriver::WatchVsync(double frameSeconds) {
  if (!vsyncWatch_ || !vsyncWatch_->Add(frameSeconds)) return;
  const double cap = window_.RefreshRate();
  char line[160];
  std::snprintf(line, sizeof line,
                "Window: the swaps do not wait for the display; frames are capped at %.0f a second", cap);
  Log::Info(line);
  pacer_.SetCap(cap);
}

// Listeners run before the step, so what they change shows in this frame. The step of zero seconds
// draws without advancing time.
void WindowDriver::ShowPauseFrame() {
  onPause.Invoke();
  render_.SetViewportSize(window_.DrawableSize());
  runtime_.Step(0.0f);
  window_.SwapBuffers();
}

// Returns false once quit is requested. The first call steps zero seconds unless fixedFrames is
// set, and a paused call returns at once without sleeping.
bool WindowDriver::Turn(bool fixedFrames) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (!turnStarted_) {
    turnStarted_ = true;
    lastTurn_ = now;
  }
  window_.PumpEvents();
  if (runtime_.QuitRequested()) return false;
  if (window_.Paused()) {
    if (!turnPauseShown_) {
      turnPauseShown_ = true;
      ShowPauseFrame();
    }
    // The time away does not count as a frame.
    lastTurn_ = now;
    return true;
  }
  turnPauseShown_ = false;
  const float seconds = fixedFrames ? 1.0f / 60.0f : std::chrono::duration<float>(now - lastTurn_).count();
  lastTurn_ = now;
  render_.SetViewportSize(window_.DrawableSize());
  runtime_.Step(seconds);
  window_.SwapBuffers();
  return !runtime_.QuitRequested();
}

// A negative frame count runs until a quit or stop request; paused rounds do not count as frames.
WindowDriver::Result WindowDriver::Run(long long frames, const std::string& screenshotPath) {
  using Clock = std::chrono::steady_clock;
  const bool desktop = window_.Mode() == DisplayMode::Desktop;
  StartPacing();
  Result result;
  Clock::time_point last = Clock::now();
  bool pauseShown = false;
  while ((frames < 0 || result.frames < frames) && !runtime_.QuitRequested() && !StopRequested()) {
    if (log_) log_->Start();
    window_.PumpEvents();
    if (log_) log_->Pumped();
    if (runtime_.QuitRequested() || StopRequested()) break;
    if (desktop && window_.Paused()) {
      if (!pauseShown) {
        pauseShown = true;
        ShowPauseFrame();
      }
      // Nothing steps while the player is away; the time away does not count as a frame.
      window_.WaitEvents(100);
      last = Clock::now();
      pacer_.Restart();
      continue;
    }
    pauseShown = false;
    Clock::time_point now = Clock::now();
    // Off the desktop each step is 1/60 s however long drawing takes, so 120 frames cover two
    // seconds of game time.
    float seconds = desktop ? std::chrono::duration<float>(now - last).count() : 1.0f / 60.0f;
    // The first frame is left out because no swap of this loop precedes it.
    if (desktop && result.frames > 0) WatchVsync(std::chrono::duration<double>(now - last).count());
    last = now;
    render_.SetViewportSize(window_.DrawableSize());
    runtime_.Step(seconds);
    ++result.frames;
    if (log_) {
      log_->Stepped(runtime_, render_.Stats());
      if (log_->FinishBeforeSwap()) {
        render_.Finish();
        log_->Finished();
      }
    }
    // Checked again after the step, which may itself have requested the quit.
    bool lastFrame = (frames >= 0 && result.frames >= frames) || runtime_.QuitRequested() || StopRequested();
    // Taken before the swap, after which the back buffer's contents may be undefined.
    if (lastFrame && !screenshotPath.empty()) result.screenshotWritten = render_.Screenshot(screenshotPath);
    window_.SwapBuffers();
    if (log_) log_->Swapped();
    pacer_.EndFrame();
  }
  return result;
}

}  // namespace engine
