/*
 * Keeps sprites in one map by key, so a picture is built on first request and handed out again
 * afterwards. Load and Missing both go through Shared, which wraps pixels made by FromPixels.
 */
#include "engine/ui/Sprite.h"

#include <map>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#if __has_include(<stb/stb_image.h>)
#include <stb/stb_image.h>
#else
#include <stb_image.h>
#endif

namespace engine::sprites {

SpritePtr Shared(std::string_view key, const std::function<SpritePtr()>& build) {
  static std::map<std::string, SpritePtr, std::less<>> cache;
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // The build may call Shared itself, as a failed Load does through Missing, so the map is changed
  // only after it returns.
  SpritePtr sprite = build();
  cache.emplace(std::string(key), sprite);
  return sprite;
}

SpritePtr FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                     float cornerRadius) {
  return std::make_shared<const Sprite>(
      std::move(name), std::make_shared<Texture>(width, height, std::move(rgba)), cornerRadius);
}

SpritePtr Missing() {
  return Shared("missing", [] {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Checks of 4 pixels: x 5, y 2 gives 1 + 0, odd, so the darker colour.
        bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(magenta ? 255 : 128), 0x40,
                                 static_cast<std::uint8_t>(magenta ? 255 : 128), 255});
      }
    }
    return FromPixels("missing", 8, 8, std::move(rgba));
  });
}

SpritePtr Load(const std::string& path) {
  return Shared("file:" + path, [&]() -> SpritePtr {
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which the size of the copy
    // below relies on.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
      Log::Error("Sprite: cannot load '" + path + "': " + stbi_failure_reason() +
                 "; showing the missing picture");
      // Stored under the file's key too, so later loads of this path neither try the disk nor log
      // again.
      return Missing();
    }
    std::vector<std::uint8_t> rgba(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return FromPixels(path, width, height, std::move(rgba));
  });
}

}  // namespace engine::sprites
