/*
 * Builders turn short arguments into zero-filled SDL events, and InputWorld::Step hands a batch of
 * them to engine::Input before it runs one frame. Tests then read the static Input queries, three
 * of which GameToken folds into one string. Since those calls name no world, an InputWorld must be
 * alive before events are sent, and reads belong after Step.
 */
#pragma once
// A runtime with an input system, fed SDL events built in a line each, and what the game read in
// each frame written as a short token: D went down, U went up, H held at the end, "." nothing.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace inputtest {

inline SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
inline SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, where mouse events carry window
// units.
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
inline SDL_Event Pad(bool down, SDL_JoystickID which, Uint8 button = SDL_CONTROLLER_BUTTON_A) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = button;
  return e;
}
inline SDL_Event PadRemoved(SDL_JoystickID which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}
inline SDL_Event KeyEvent(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}
inline SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

inline SDL_Event FocusGained(Uint32 timestamp) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  e.window.timestamp = timestamp;
  return e;
}
// Every SDL event begins with its type and timestamp, so writing through common works whatever the
// event's kind.
inline SDL_Event At(SDL_Event e, Uint32 timestamp) {
  e.common.timestamp = timestamp;
  return e;
}

inline std::string GameToken() {
  std::string token;
  if (engine::Input::PointerDown()) token += "D";
  if (engine::Input::PointerUp()) token += "U";
  if (engine::Input::PointerHeld()) token += "H";
  return token.empty() ? "." : token;
}

struct InputWorld {
  engine::Runtime runtime;
  engine::InputSystem input;

  InputWorld() { runtime.AddSystem(input, engine::InputSystem::kSystemOrder); }
  // The input member is destroyed before the runtime, so it is taken out here, while both still
  // exist.
  ~InputWorld() { runtime.RemoveSystem(input); }

  // The whole batch arrives before the frame, so a press and its release in one call share a
  // frame.
  void Step(const std::vector<SDL_Event>& events = {}) {
    for (const SDL_Event& e : events) engine::Input::HandleSdlEvent(e);
    runtime.Step(1.0f / 60);
  }
};

}  // namespace inputtest
