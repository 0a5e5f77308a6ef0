#pragma once
// The keys the game and its tools read. Names are the ones input files use ("space", "enter",
// "a", "f1"); anything else on the keyboard reads as Key::Unknown and is not recorded. Either Shift
// is "shift" and either Ctrl "ctrl". A gamepad's buttons and pad read as keys of their own
// ("pad_a", "pad_up", ...), so that a game played with the pad is recorded and replays as played.
// New keys go at the end: files name keys, so a recording made before a key existed reads the same.

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
  Unknown,
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Shift,
  Ctrl,
  PadA,
  PadB,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  PadStart,
  Count  // not a key: the number of entries above
};

std::string_view KeyName(Key key);
// The key of that name (lower case, as KeyName writes it); nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// The key for an SDL key code (SDL_Keycode); the keypad's Enter is Enter.
Key KeyFromSdl(int sdlKeycode);
// The key for an SDL game controller button (SDL_GameControllerButton); Unknown for the others.
Key KeyFromSdlButton(int sdlButton);

}  // namespace engine
