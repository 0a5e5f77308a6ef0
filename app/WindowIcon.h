#pragma once

struct SDL_Window;

namespace spinward {

// Gives the window the game's icon (made from the desktop icon at build time and carried inside
// the executable), so a window manager shows it even for a binary that was never installed.
void SetWindowIcon(SDL_Window* window);

}  // namespace spinward
