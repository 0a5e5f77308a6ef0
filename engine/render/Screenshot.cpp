// The one place stb_image_write is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool RenderSystem::Screenshot(const std::string& path) {
  glm::ivec2 size;
  std::vector<std::uint8_t> rgba;
  if (!ReadPixels(size, rgba) || size.x <= 0 || size.y <= 0) {
    Log::Error("Screenshot: no frame to write to " + path + " (the null renderer draws no pixels)");
    return false;
  }
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
    Log::Error("Screenshot: could not write " + path);
    return false;
  }
  Log::Info("Screenshot: wrote " + path);
  return true;
}

}  // namespace engine
