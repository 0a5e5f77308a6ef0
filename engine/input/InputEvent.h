#pragma once
// One input event as the input system sees it, whatever produced it: an SDL event, a test, a tool
// or a replay file. Pointer events name their source, because the primary pointer is held while
// any source holds it (see InputSystem.h).

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"

namespace engine {

// LetGo: the window lost the focus, so everything held was let go without a release of its own
// (the releases went to another window); a control pressed then is not clicked.
enum class InputEventKind { PointerPress, PointerRelease, PointerMove, KeyPress, KeyRelease, LetGo };

enum class PointerSource {
  Script,    // Inject() from a test, a tool or a replay file
  Mouse,     // the left mouse button
  Finger,    // one finger; `id` is SDL's finger id
  Gamepad,   // the A button of one controller; `id` is its instance id
  EnterKey,  // the Enter key
};

struct InputEvent {
  InputEventKind kind = InputEventKind::PointerPress;
  PointerSource source = PointerSource::Script;
  std::int64_t id = 0;       // which finger or controller
  bool hasPosition = false;  // gamepad and Enter presses leave the pointer where it is
  glm::vec2 position{0.0f};  // window units, origin top left, y down (as SDL's mouse)
  Key key = Key::Unknown;    // KeyPress and KeyRelease

  static InputEvent Press(PointerSource source = PointerSource::Script, std::int64_t id = 0) {
    return {InputEventKind::PointerPress, source, id, false, {}, Key::Unknown};
  }
  static InputEvent PressAt(glm::vec2 at, PointerSource source = PointerSource::Script, std::int64_t id = 0) {
    return {InputEventKind::PointerPress, source, id, true, at, Key::Unknown};
  }
  static InputEvent Release(PointerSource source = PointerSource::Script, std::int64_t id = 0) {
    return {InputEventKind::PointerRelease, source, id, false, {}, Key::Unknown};
  }
  static InputEvent ReleaseAt(glm::vec2 at, PointerSource source = PointerSource::Script,
                              std::int64_t id = 0) {
    return {InputEventKind::PointerRelease, source, id, true, at, Key::Unknown};
  }
  static InputEvent MoveTo(glm::vec2 at, PointerSource source = PointerSource::Script, std::int64_t id = 0) {
    return {InputEventKind::PointerMove, source, id, true, at, Key::Unknown};
  }
  static InputEvent KeyPress(Key pressed) {
    return {InputEventKind::KeyPress, PointerSource::Script, 0, false, {}, pressed};
  }
  static InputEvent KeyRelease(Key released) {
    return {InputEventKind::KeyRelease, PointerSource::Script, 0, false, {}, released};
  }
  static InputEvent LetGo() { return {InputEventKind::LetGo, PointerSource::Script, 0, false, {}, Key::Unknown}; }

  bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
