// What the window does with its events, the same on the desktop and in the browser: one reading
// of each SDL event (ReadWindowEvent), the window's state that follows from it, and the events
// passed on to the input system. What differs between the two is only whether the fullscreen
// keys are the window's (see Window.h).

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"

namespace engine {

WindowRequest ReadWindowEvent(const SDL_Event& event, bool fullscreenKeys) {
  switch (event.type) {
    case SDL_QUIT: return WindowRequest::Close;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowRequest::Focus;
        case SDL_WINDOWEVENT_FOCUS_LOST: return WindowRequest::Unfocus;
        // Minimised, or hidden: in the browser another tab, the phone locked, the page minimised.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: return WindowRequest::Minimise;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: return WindowRequest::Restore;
        default: return WindowRequest::None;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!fullscreenKeys) return WindowRequest::None;
      const SDL_Keysym& key = event.key.keysym;
      const bool altEnter = (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT);
      if (key.sym != SDLK_F11 && !altEnter) return WindowRequest::None;
      // Enter is also the primary pointer: the fullscreen keys must not count as a press, up,
      // down or held.
      return event.type == SDL_KEYDOWN && !event.key.repeat ? WindowRequest::ToggleFullscreen
                                                            : WindowRequest::FullscreenKey;
    }
    default: return WindowRequest::None;
  }
}

bool Window::HandleEvent(const SDL_Event& event) {
  switch (ReadWindowEvent(event, fullscreenKeys_)) {
    case WindowRequest::None: return false;
    case WindowRequest::Close:
      closeRequested_ = true;
      if (Runtime::Exists()) Runtime::Current().RequestQuit();
      return false;
    case WindowRequest::Focus: focused_ = true; return false;
    case WindowRequest::Unfocus: focused_ = false; return false;
    case WindowRequest::Minimise: minimised_ = true; return false;
    case WindowRequest::Restore: minimised_ = false; return false;
    case WindowRequest::ToggleFullscreen: SetFullscreen(!Fullscreen()); return true;
    case WindowRequest::FullscreenKey: return true;
  }
  return false;
}

void Window::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (!HandleEvent(event)) events_.Invoke(event);
  }
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

bool Window::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
  if (mode_ == DisplayMode::Offscreen) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Window: could not change fullscreen: ") + SDL_GetError());
  }
}

}  // namespace engine
