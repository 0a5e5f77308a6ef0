// SDL events into input events. Nothing here needs SDL to be initialised: the hint is stored for
// whenever video starts, and events are plain data.

#include <SDL.h>

#include "engine/input/InputSystem.h"

namespace engine {

void Input::DisableTouchMouseEvents() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& event, glm::vec2 viewSize) {
  std::vector<InputEvent> out;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch already arrived as a finger; its mouse copy would press a second time. Untagged
      // copies (X11's own emulation) merge into the combined state instead.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      glm::vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
      out.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PressAt(at, PointerSource::Mouse)
                                                      : InputEvent::ReleaseAt(at, PointerSource::Mouse));
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      out.push_back(InputEvent::MoveTo(
          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, PointerSource::Mouse));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      glm::vec2 at = glm::vec2(event.tfinger.x, event.tfinger.y) * viewSize;
      std::int64_t id = event.tfinger.fingerId;
      if (event.type == SDL_FINGERDOWN) out.push_back(InputEvent::PressAt(at, PointerSource::Finger, id));
      if (event.type == SDL_FINGERUP) out.push_back(InputEvent::ReleaseAt(at, PointerSource::Finger, id));
      if (event.type == SDL_FINGERMOTION) out.push_back(InputEvent::MoveTo(at, PointerSource::Finger, id));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      // The buttons the screens read (A presses, B goes back, the pad moves the focus) as keys;
      // A also holds the pointer, as the cut of a run.
      const Key key = KeyFromSdlButton(event.cbutton.button);
      if (key != Key::Unknown) out.push_back(down ? InputEvent::KeyPress(key) : InputEvent::KeyRelease(key));
      if (event.cbutton.button != SDL_CONTROLLER_BUTTON_A) break;
      out.push_back(down ? InputEvent::Press(PointerSource::Gamepad, event.cbutton.which)
                         : InputEvent::Release(PointerSource::Gamepad, event.cbutton.which));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // A controller unplugged while holding A would otherwise hold the pointer (and a control
      // pressed by its A) for ever.
      out.push_back(InputEvent::Release(PointerSource::Gamepad, event.cdevice.which));
      out.push_back(InputEvent::KeyRelease(Key::PadA));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) break;
      Key key = KeyFromSdl(event.key.keysym.sym);
      // Alt+Enter belongs to the window (fullscreen), not to the game.
      if (key == Key::Enter && event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT)) break;
      if (key == Key::Unknown) break;
      const bool down = event.type == SDL_KEYDOWN;
      out.push_back(down ? InputEvent::KeyPress(key) : InputEvent::KeyRelease(key));
      if (key == Key::Enter) {
        out.push_back(down ? InputEvent::Press(PointerSource::EnterKey)
                           : InputEvent::Release(PointerSource::EnterKey));
      }
      break;
    }
    default: break;
  }
  return out;
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    ReleaseAll();
    return;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    focusGainedAt_ = event.window.timestamp;
    justFocused_ = true;
    return;
  }
  const bool leftMouse = (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                         event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT;
  if (leftMouse && event.type == SDL_MOUSEBUTTONDOWN && justFocused_) {
    justFocused_ = false;
    if (event.button.timestamp - focusGainedAt_ <= kRefocusMilliseconds) {
      droppingRefocusClick_ = true;
      return;
    }
  }
  if (leftMouse && event.type == SDL_MOUSEBUTTONUP && droppingRefocusClick_) {
    droppingRefocusClick_ = false;
    return;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    SetViewSize({static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
    return;
  }
  for (const InputEvent& translated : TranslateSdlEvent(event, viewSize_)) Queue(translated);
}

}  // namespace engine
