#include "engine/render/WindowDriver.h"

#include <chrono>

namespace engine {

WindowDriver::WindowDriver(Runtime& runtime, Window& window, RenderSystem& render)
    : runtime_(runtime), window_(window), render_(render) {
  runtime_.AddSystem(render_, RenderSystem::kSystemOrder);
}

WindowDriver::~WindowDriver() {
  runtime_.RemoveSystem(render_);
}

WindowDriver::Result WindowDriver::Run(long long frames, const std::string& screenshotPath) {
  using Clock = std::chrono::steady_clock;
  const bool desktop = window_.Mode() == DisplayMode::Desktop;
  Result result;
  Clock::time_point last = Clock::now();
  bool pauseShown = false;
  while ((frames < 0 || result.frames < frames) && !runtime_.QuitRequested()) {
    window_.PumpEvents();
    if (runtime_.QuitRequested()) break;
    if (desktop && window_.Paused()) {
      if (!pauseShown) {
        pauseShown = true;
        onPause.Invoke();
        render_.SetViewportSize(window_.DrawableSize());
        runtime_.Step(0.0f);
        window_.SwapBuffers();
      }
      // Nothing steps while the player is away; the time away does not count as a frame.
      window_.WaitEvents(100);
      last = Clock::now();
      continue;
    }
    pauseShown = false;
    Clock::time_point now = Clock::now();
    float seconds = desktop ? std::chrono::duration<float>(now - last).count() : 1.0f / 60.0f;
    last = now;
    render_.SetViewportSize(window_.DrawableSize());
    runtime_.Step(seconds);
    ++result.frames;
    bool lastFrame = (frames >= 0 && result.frames >= frames) || runtime_.QuitRequested();
    if (lastFrame && !screenshotPath.empty()) result.screenshotWritten = render_.Screenshot(screenshotPath);
    window_.SwapBuffers();
  }
  return result;
}

}  // namespace engine
