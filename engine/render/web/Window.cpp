// The window in the browser: the page's canvas, with a WebGL 2 (OpenGL ES 3.0) context. The page
// sizes the canvas (the whole viewport); SDL follows it, and the drawable is the canvas at the
// page's device pixel ratio (the page caps that ratio). A hidden tab counts as minimised and a
// page without focus as unfocused, so the game pauses as it does on the desktop. There is no
// offscreen mode and no swap to pace: the browser shows each frame when its callback returns.

#include "engine/render/Window.h"

#include <SDL.h>

#include "GlApi.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (settings.mode == DisplayMode::Offscreen) {
    error = "the browser has no offscreen mode";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("could not start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  std::unique_ptr<Window> window(new Window());
  window->mode_ = DisplayMode::Desktop;
  window->fullscreenKeys_ = false;  // F11 is the browser's, and Alt+Enter a plain Enter
  window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     settings.width, settings.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    error = std::string("could not use the page's canvas: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("this browser has no WebGL 2: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  window->vsyncOn_ = true;  // the browser's animation frames
  window->glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                           reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Debug("Window: " + window->glDescription_);
  return window;
}

double Window::RefreshRate() const {
  return 60.0;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Nothing may wait in a browser: the page would freeze.
void Window::WaitEvents(int /*milliseconds*/) {
  PumpEvents();
}

void Window::SwapBuffers() {}

void Window::EndOffscreenFrame() {
  frameFence_ = nullptr;  // no offscreen frames here
}

glm::ivec2 Window::Position() const {
  return {0, 0};
}

}  // namespace engine
