// The desktop's part of the window (see Window.h): opening it whole on one screen with a GL 3.3
// core context, or offscreen over EGL; its swap, and waiting for events while paused. What the
// window does with its events is WindowEvents.cpp, shared with the browser.

#include "engine/render/Window.h"

#include <SDL.h>
#include "GlApi.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver (a module under dri/ that EGL loads) is unloaded when the display closes. The few
// blocks it keeps in its own globals are then reachable from nothing, and the leak checker at exit
// reports them from a module it can no longer name. Sanitizer builds keep the driver loaded to the
// end, so what it holds stays reachable and only real leaks are reported, ours included.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/")) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
#else
void KeepGlDriverLoaded() {}
#endif

}  // namespace

WindowPlace PlaceWindow(glm::ivec2 size, std::optional<glm::ivec2> position,
                        const std::vector<ScreenArea>& screens, bool remembered) {
  WindowPlace place{position, glm::max(size, glm::ivec2(1))};
  if (screens.empty()) return place;
  // The screen the window is mostly on, if any.
  int chosen = -1;
  long long most = 0;
  if (position) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
      const glm::ivec2 low = glm::max(*position, screens[i].origin);
      const glm::ivec2 high = glm::min(*position + place.size, screens[i].origin + screens[i].size);
      const long long area =
          static_cast<long long>(std::max(0, high.x - low.x)) * std::max(0, high.y - low.y);
      if (area > most) {
        most = area;
        chosen = static_cast<int>(i);
      }
    }
    if (chosen < 0) place.position.reset();
  }
  const ScreenArea& screen = screens[static_cast<std::size_t>(std::max(chosen, 0))];
  if (screen.size.x <= 0 || screen.size.y <= 0) return place;
  const double room = remembered ? screen.size.y : 0.9 * screen.size.y;
  const double scale =
      std::min({1.0, static_cast<double>(screen.size.x) / place.size.x, room / place.size.y});
  place.size = glm::max(glm::ivec2(glm::dvec2(place.size) * scale), glm::ivec2(1));
  if (place.position) {
    const glm::ivec2 last = screen.origin + screen.size - place.size;
    place.position = glm::clamp(*place.position, screen.origin, glm::max(last, screen.origin));
  }
  return place;
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  const bool offscreen = settings.mode == DisplayMode::Offscreen;
  const std::string howElse = offscreen ? "run with --headless to play without GL"
                                        : "run with --offscreen to render without a display, or --headless "
                                          "to run without GL";
  // SDL reads the window class (so the launcher icon matches) from the environment at SDL_Init.
  setenv("SDL_VIDEO_X11_WMCLASS", settings.appId.c_str(), 0);
  // The driver is chosen by a hint, never by the environment: an offscreen window would otherwise
  // leave the choice to every process started after it (a window run under a display that the
  // game starts, or a test starts, would open offscreen). A desktop window takes the player's
  // own SDL_VIDEODRIVER, if any, whatever an earlier window of this process was.
  if (offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("could not start SDL video") + (offscreen ? " (offscreen driver)" : "") + ": " +
            SDL_GetError() + "; " + howElse;
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!offscreen && (driver == "offscreen" || driver == "dummy")) {
    // With no display SDL falls back to a driver that shows nothing; a window nobody can see that
    // runs until killed is worse than saying so.
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set, SDL chose its " +
            driver + " driver); " + howElse;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  std::unique_ptr<Window> window(new Window());
  window->mode_ = settings.mode;
  window->fullscreenKeys_ = true;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  glm::ivec2 at(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  glm::ivec2 size(settings.width, settings.height);
  if (!offscreen) {
    // Whole on one screen: a size kept from a larger monitor, or a place on one since unplugged or
    // half off the top, never opens where the player cannot reach it.
    std::vector<ScreenArea> screens;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        screens.push_back({{usable.x, usable.y}, {usable.w, usable.h}});
      }
    }
    const WindowPlace place = PlaceWindow(size, settings.position, screens, settings.remembered);
    size = place.size;
    if (place.position) at = *place.position;
  }
  window->window_ = SDL_CreateWindow(settings.title.c_str(), at.x, at.y, size.x, size.y, flags);
  if (!window->window_) {
    error = std::string("could not open a ") + (offscreen ? "offscreen " : "") + "window: " + SDL_GetError() +
            "; " + howElse;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("could not create a GL 3.3 core context: ") + SDL_GetError() + "; " + howElse;
    return nullptr;  // the destructor closes the window and SDL video
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  KeepGlDriverLoaded();
  if (!offscreen && SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync) {
    Log::Warning(std::string("Window: no vsync (") + SDL_GetError() + "); frames are paced by the driver");
  }
  window->vsyncOn_ = !offscreen && SDL_GL_GetSwapInterval() != 0;
  if (epoxy_gl_version() < 33) {
    error = "the GL context is version " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed; " + howElse;
    return nullptr;
  }
  window->glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                           reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (SDL video driver " +
                           SDL_GetCurrentVideoDriver() + ")";
  Log::Debug("Window: " + window->glDescription_);
  if (settings.fullscreen) window->SetFullscreen(true);
  return window;
}

double Window::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60.0;
}

Window::~Window() {
  if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::WaitEvents(int milliseconds) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    if (!HandleEvent(event)) events_.Invoke(event);
  }
  PumpEvents();
}

void Window::SwapBuffers() {
  if (mode_ == DisplayMode::Offscreen) EndOffscreenFrame();
  SDL_GL_SwapWindow(window_);
}

void Window::EndOffscreenFrame() {
  // The offscreen surface is an EGL pbuffer, whose swap does nothing: no frame is ever handed to
  // the driver, so every frame's commands, and the buffer storage they read, pile up (half a
  // megabyte a frame). Hand the frame over and, as a real swap does, keep at most one frame in flight.
  GLsync previous = static_cast<GLsync>(frameFence_);
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (previous) {
    constexpr GLuint64 kSecond = 1'000'000'000;
    glClientWaitSync(previous, 0, kSecond);
    glDeleteSync(previous);
  }
}

glm::ivec2 Window::Position() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return {x, y};
}

}  // namespace engine
