#pragma once
// The SDL window and its GL context: on the desktop (a resizable, high-DPI aware window with vsync;
// F11 and Alt+Enter toggle fullscreen), offscreen (SDL's offscreen video driver over EGL: real GL
// without a display, for screenshots and render tests) or in the browser (the page's canvas with
// WebGL 2; each platform opens it in its own Window.cpp). Every SDL event the window pumps is
// passed to the listeners of Events() (the input system subscribes there), after the window has
// handled its own: quit, focus, minimise; only the fullscreen keys (F11, Alt+Enter, desktop and
// offscreen) stay with the window. Every platform reads events through ReadWindowEvent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

enum class DisplayMode { Desktop, Offscreen };

struct WindowSettings {
  DisplayMode mode = DisplayMode::Desktop;
  std::string title = "Spinward";
  // The desktop id; the window manager matches the launcher icon by it.
  std::string appId = "spinward";
  int width = 540;  // portrait by default
  int height = 960;
  // The window's place on the desktop; unset, or a place on no display (a monitor since unplugged):
  // centred on the first display.
  std::optional<glm::ivec2> position;
  // The size and place come from the last run (else the first window keeps to 90% of the height).
  bool remembered = false;
  bool fullscreen = false;  // desktop only
  bool vsync = true;
};

// A display's usable area (without panels and docks), in desktop units.
struct ScreenArea {
  glm::ivec2 origin{0};
  glm::ivec2 size{0};
};

struct WindowPlace {
  std::optional<glm::ivec2> position;  // unset: centred on the first screen
  glm::ivec2 size{0};
};

// Where a desktop window of `size` asked at `position` opens on `screens` (the first is the main
// one), so that it is whole on one of them:
// - the size keeps its shape and shrinks to fit the screen's usable area; a first window (nothing
//   remembered) takes at most 90% of that height, so a portrait window opens with room around it;
// - a place on some screen is moved the least that brings the whole window inside that screen (its
//   title bar on it too); a place on no screen (a monitor since unplugged) centres it.
// With no screen known the window opens as asked.
WindowPlace PlaceWindow(glm::ivec2 size, std::optional<glm::ivec2> position,
                        const std::vector<ScreenArea>& screens, bool remembered);

// What one SDL event asks of the window.
enum class WindowRequest {
  None,              // nothing: the event is only passed on
  Close,             // the player closes the window (or the page)
  Focus,             // input focus gained
  Unfocus,           // input focus lost
  Minimise,          // minimised or hidden (in the browser: the tab hidden)
  Restore,           // shown, restored or maximised
  ToggleFullscreen,  // a fullscreen key went down
  FullscreenKey,     // a fullscreen key's release or repeat: the window's, but nothing to do
};

// The one reading of events shared by every platform's window. `fullscreenKeys`: F11 and
// Alt+Enter are the window's (the desktop's; in the browser they stay keys like any other).
WindowRequest ReadWindowEvent(const SDL_Event& event, bool fullscreenKeys);

class Window {
 public:
  // Opens SDL video, the window and a GL 3.3 core context, current on return. On failure returns
  // null and sets `error` to what failed and what to try instead.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event and passes it on to Events(). SDL_QUIT requests the runtime's quit
  // (when a runtime exists) and makes CloseRequested() true.
  void PumpEvents();
  // Sleeps until an event arrives or `milliseconds` pass, then pumps (used while paused).
  void WaitEvents(int milliseconds);
  EventOf<const SDL_Event&>& Events() { return events_; }

  void SwapBuffers();
  // The size in pixels to render at (larger than WindowSize on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  // The window's place on the desktop (its top-left corner, in window units).
  glm::ivec2 Position() const;

  // Minimised or without input focus: the game does not step while paused.
  bool Paused() const { return minimised_ || !focused_; }
  bool CloseRequested() const { return closeRequested_; }
  bool Fullscreen() const;
  void SetFullscreen(bool fullscreen);
  DisplayMode Mode() const { return mode_; }
  // The swap was set to wait for the display (it may still not wait: see VsyncWatch).
  bool VsyncOn() const { return vsyncOn_; }
  // The refresh rate of the display the window is on, in Hz; 60 when the display does not say.
  double RefreshRate() const;
  SDL_Window* Handle() const { return window_; }
  // The GL renderer and version string of the context (for logs and error messages).
  const std::string& GlDescription() const { return glDescription_; }

 private:
  Window() = default;
  // The window's own part; true when the event is the window's alone (the fullscreen keys).
  bool HandleEvent(const SDL_Event& event);
  void EndOffscreenFrame();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* frameFence_ = nullptr;  // offscreen: the GL fence of the frame in flight
  DisplayMode mode_ = DisplayMode::Desktop;
  bool fullscreenKeys_ = false;  // set by the platform's Open
  EventOf<const SDL_Event&> events_;
  bool focused_ = true;
  bool minimised_ = false;
  bool closeRequested_ = false;
  bool vsyncOn_ = false;
  std::string glDescription_;
};

}  // namespace engine
