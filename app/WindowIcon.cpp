/*
 * Decodes the embedded PNG and hands it to SDL as the window's icon; a null window or a failed
 * decode leaves the window as it was.
 */
#include "app/WindowIcon.h"

#include <SDL.h>

#include <cstddef>

#include "engine/core/Log.h"

#if __has_include(<stb/stb_image.h>)
#include <stb/stb_image.h>
#else
#include <stb_image.h>
#endif

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

namespace spinward {

void SetWindowIcon(SDL_Window* window) {
  if (!window) return;
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(kWindowIconPng, static_cast<int>(kWindowIconPngSize), &width,
                                          &height, &channels, 4);
  if (!pixels) {
    engine::Log::Warning("the window icon cannot be decoded; the window keeps the desktop's default icon");
    return;
  }
  // The surface borrows the pixels instead of copying them, so they are freed last. Each row is
  // width * 4 bytes because the decoder was asked for four channels.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  stbi_image_free(pixels);
}

}  // namespace spinward
