#include "app/Drivers.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/Failure.h"
#include "app/PerfOverlay.h"
#include "app/Services.h"
#include "app/WindowIcon.h"
#include "app/WindowState.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/WindowDriver.h"
#include "engine/system/Application.h"
#include "game/screens/PauseLayer.h"

namespace spinward {
namespace {

// The window's stored state: none without a config directory (progress kept for this run only).
std::filesystem::path WindowStateFile() {
  const std::filesystem::path& config = engine::Application::ConfigDirectory();
  return config.empty() ? std::filesystem::path() : config / kWindowStateFile;
}

// Follows the window's size and place while it is windowed, so that leaving fullscreen or quitting
// from it stores the window the player shaped, not the screen.
class WindowKeeper {
 public:
  // `state` is what was stored: its fullscreen flag stays unless the player switches during the run
  // (--fullscreen and --windowed are for the run they are given to).
  WindowKeeper(engine::Window& window, WindowState state)
      : window_(window), state_(std::move(state)), openedFullscreen_(window.Fullscreen()) {
    subscription_ = window_.Events().Subscribe([this](const SDL_Event& event) {
      if (event.type == SDL_WINDOWEVENT) Note();
    });
  }
  ~WindowKeeper() { window_.Events().Unsubscribe(subscription_); }
  WindowKeeper(const WindowKeeper&) = delete;
  WindowKeeper& operator=(const WindowKeeper&) = delete;

  WindowState Final() {
    Note();
    if (window_.Fullscreen() != openedFullscreen_) state_.fullscreen = window_.Fullscreen();
    return state_;
  }

 private:
  void Note() {
    if (window_.Fullscreen() || (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_MINIMIZED)) return;
    const glm::ivec2 size = window_.WindowSize();
    // Without a window manager, leaving fullscreen can leave the window at the screen's size while
    // it already says "windowed": that is the screen, not a window the player shaped.
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(window_.Handle());
    if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && size.x >= screen.w &&
        size.y >= screen.h) {
      return;
    }
    const glm::ivec2 at = window_.Position();
    if (size.x >= WindowState::kMinSide && size.y >= WindowState::kMinSide) {
      state_.width = size.x;
      state_.height = size.y;
    }
    state_.x = at.x;
    state_.y = at.y;
  }

  engine::Window& window_;
  WindowState state_;
  bool openedFullscreen_;
  int subscription_ = 0;
};

}  // namespace

int RunHeadless(engine::Runtime& runtime, const Options& options, RunSession& session) {
  if (options.screenshot) {
    std::fprintf(stderr,
                 "spinward: --headless draws no pixels, so there is no screenshot; use --offscreen\n");
    return 2;
  }
  // The null renderer still gathers and batches, so tools see the same render statistics.
  Services services(runtime, /*sound=*/false);
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  if (options.size) render->SetViewportSize({options.size->first, options.size->second});
  services.AttachRenderer(*render);
  runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  session.Begin(runtime);
  engine::HeadlessDriver driver(runtime);
  driver.Run(options.frames.value_or(-1));
  const int code = session.Finish(runtime);
  runtime.Shutdown();
  services.DetachRenderer();
  runtime.RemoveSystem(*render);
  return code;
}

int RunWithGl(engine::Runtime& runtime, const Options& options, RunSession& session) {
  engine::WindowSettings settings;
  settings.mode =
      options.driver == DriverKind::Offscreen ? engine::DisplayMode::Offscreen : engine::DisplayMode::Desktop;
  settings.appId = engine::Application::Identifier();
  const bool desktop = settings.mode == engine::DisplayMode::Desktop;
  const std::filesystem::path stateFile = desktop ? WindowStateFile() : std::filesystem::path();
  WindowState stored;
  if (!stateFile.empty()) {
    WindowStateLoad load = LoadWindowState(stateFile);
    if (!load.problem.empty()) engine::Log::Warning(load.problem + "; the window opens at its default size");
    stored = load.state;
    settings.width = stored.width;
    settings.height = stored.height;
    if (stored.x && stored.y) settings.position = glm::ivec2(*stored.x, *stored.y);
    settings.fullscreen = stored.fullscreen;
    std::error_code missing;
    settings.remembered = load.problem.empty() && std::filesystem::exists(stateFile, missing);
  }
  if (desktop && options.fullscreen) settings.fullscreen = *options.fullscreen;
  if (options.size) {
    settings.width = options.size->first;
    settings.height = options.size->second;
  }
  std::string error;
  // Sound only in a real window: offscreen runs are for screenshots and repeat exactly.
  Services services(runtime, /*sound=*/settings.mode == engine::DisplayMode::Desktop);
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, error);
  if (!window) {
    ReportFailure(options, FailureKind::Window, error);
    return 1;
  }
  if (desktop) SetWindowIcon(window->Handle());
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateGl(error);
  if (!render) {
    ReportFailure(options, FailureKind::Renderer,
                  "the renderer could not start on " + window->GlDescription() + ":\n" + error);
    return 1;
  }
  services.AttachWindow(*window);
  services.AttachRenderer(*render);
  auto overlay = std::make_unique<PerfOverlay>(*render);
  runtime.AddSystem(*overlay, PerfOverlay::kSystemOrder);
  engine::WindowDriver::Result result;
  std::optional<WindowKeeper> keeper;
  if (!stateFile.empty()) keeper.emplace(*window, stored);
  int code = 0;
  {
    engine::WindowDriver driver(runtime, *window, *render);
    if (options.maxFps) driver.SetFrameCap(*options.maxFps);
    driver.onPause.Subscribe([] { PauseLayer::Pause(); });
    session.Begin(runtime);
    result = driver.Run(options.frames.value_or(-1), options.screenshot.value_or(std::string()));
    code = session.Finish(runtime);
    runtime.Shutdown();
  }
  if (keeper) {
    if (std::string problem = SaveWindowState(stateFile, keeper->Final()); !problem.empty()) {
      engine::Log::Warning("the window's size and place were not kept: " + problem);
    }
    keeper.reset();
  }
  // The UI's canvas pass goes before the renderer, and the renderer's GL objects before the
  // context that holds them.
  services.DetachRenderer();
  runtime.RemoveSystem(*overlay);
  overlay.reset();
  runtime.RemoveSystem(*render);
  render.reset();
  services.DetachWindow();
  window.reset();
  if (options.screenshot && !result.screenshotWritten) {
    std::fprintf(stderr, "spinward: the screenshot %s was not written\n", options.screenshot->c_str());
    return 1;
  }
  return code;
}

}  // namespace spinward
