#include "app/Drivers.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/PerfOverlay.h"
#include "app/Services.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/WindowDriver.h"

namespace spinward {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) {
  stopRequested = 1;
}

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
  services.AttachRenderer(*render);
  runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  session.Begin(runtime);
  engine::HeadlessDriver driver(runtime);
  if (options.frames) {
    driver.Run(*options.frames);
  } else {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    while (!stopRequested && !runtime.QuitRequested()) driver.Run(60);
  }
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
  settings.appId = "io.github.spinward.Spinward";
  std::string error;
  // Sound only in a real window: offscreen runs are for screenshots and repeat exactly.
  Services services(runtime, /*sound=*/settings.mode == engine::DisplayMode::Desktop);
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, error);
  if (!window) {
    std::fprintf(stderr, "spinward: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateGl(error);
  if (!render) {
    std::fprintf(stderr, "spinward: the renderer could not start on %s:\n%s", window->GlDescription().c_str(),
                 error.c_str());
    return 1;
  }
  services.AttachWindow(*window);
  services.AttachRenderer(*render);
  auto overlay = std::make_unique<PerfOverlay>(*render);
  runtime.AddSystem(*overlay, PerfOverlay::kSystemOrder);
  engine::WindowDriver::Result result;
  int code = 0;
  {
    engine::WindowDriver driver(runtime, *window, *render);
    if (options.maxFps) driver.SetFrameCap(*options.maxFps);
    session.Begin(runtime);
    result = driver.Run(options.frames.value_or(-1), options.screenshot.value_or(std::string()));
    code = session.Finish(runtime);
    runtime.Shutdown();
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
