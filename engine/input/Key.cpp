/*
 * Maps keys to the names used in input files and back, and maps SDL key codes and controller
 * buttons to keys. Both name lookups share one table indexed by the key's enum value, built on
 * first use and kept until the program ends. The SDL mappings use offsets for letters, digits and
 * function keys and switches for the rest, with Key::Unknown for whatever has no match.
 */
#include "engine/input/Key.h"

#include <SDL.h>

#include <array>
#include <string>

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(Key::Count);

const std::array<std::string, kKeyCount>& Names() {
  static const std::array<std::string, kKeyCount> names = [] {
    // Entries start as empty strings, so a key added to the enum needs a line here or it has no
    // name to write or find.
    std::array<std::string, kKeyCount> n{};
    n[static_cast<int>(Key::Unknown)] = "unknown";
    n[static_cast<int>(Key::Space)] = "space";
    n[static_cast<int>(Key::Enter)] = "enter";
    n[static_cast<int>(Key::Escape)] = "escape";
    n[static_cast<int>(Key::Backspace)] = "backspace";
    n[static_cast<int>(Key::Tab)] = "tab";
    n[static_cast<int>(Key::Up)] = "up";
    n[static_cast<int>(Key::Down)] = "down";
    n[static_cast<int>(Key::Left)] = "left";
    n[static_cast<int>(Key::Right)] = "right";
    // The loops count on A to Z, Num0 to Num9 and F1 to F12 standing in unbroken order in the
    // enum: i = 2 gives Key::C the name "c".
    for (int i = 0; i < 26; ++i) n[static_cast<int>(Key::A) + i] = std::string(1, static_cast<char>('a' + i));
    for (int i = 0; i < 10; ++i)
      n[static_cast<int>(Key::Num0) + i] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) n[static_cast<int>(Key::F1) + i] = "f" + std::to_string(i + 1);
    n[static_cast<int>(Key::Shift)] = "shift";
    n[static_cast<int>(Key::Ctrl)] = "ctrl";
    n[static_cast<int>(Key::PadA)] = "pad_a";
    n[static_cast<int>(Key::PadB)] = "pad_b";
    n[static_cast<int>(Key::PadUp)] = "pad_up";
    n[static_cast<int>(Key::PadDown)] = "pad_down";
    n[static_cast<int>(Key::PadLeft)] = "pad_left";
    n[static_cast<int>(Key::PadRight)] = "pad_right";
    n[static_cast<int>(Key::PadStart)] = "pad_start";
    return n;
  }();
  return names;
}

}  // namespace

// The view points into the static table, so it stays valid after the call. A value outside the
// table, Key::Count included, reads as "unknown".
std::string_view KeyName(Key key) {
  int index = static_cast<int>(key);
  if (index < 0 || index >= kKeyCount) return "unknown";
  return Names()[static_cast<std::size_t>(index)];
}

// The match is exact, case included: "Space" finds nothing.
std::optional<Key> KeyFromName(std::string_view name) {
  const auto& names = Names();
  // Unknown is not a name a file may use: it would replay as nothing.
  for (int i = 1; i < kKeyCount; ++i) {
    if (names[static_cast<std::size_t>(i)] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

Key KeyFromSdl(int sdlKeycode) {
  // SDL's letter codes run in order like the enum's, so the distance from SDLK_a carries over:
  // SDLK_c is 2 past it and gives Key::C. Digits and function keys work the same way.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Num0) + sdlKeycode - SDLK_0);
  }
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + sdlKeycode - SDLK_F1);
  }
  switch (sdlKeycode) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Ctrl;
    default: return Key::Unknown;
  }
}

Key KeyFromSdlButton(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    // Buttons without a key end up as Unknown, which InputSystem::Apply ignores.
    default: return Key::Unknown;
  }
}

}  // namespace engine
