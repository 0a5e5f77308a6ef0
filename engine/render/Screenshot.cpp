// The one place stb_image_write is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

std::string WritePngFile(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
  if (size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<std::size_t>(size.x) * size.y * 4) {
    return "no pixels to write";
  }
  // Encoded in memory first: stb's own file writer does not check its writes, so a full disk
  // would pass as written.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int bytes) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + bytes);
  };
  if (!stbi_write_png_to_func(append, &png, size.x, size.y, 4, rgba.data(), size.x * 4)) {
    return "the PNG could not be encoded";
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t written = 0;
  int error = 0;
  while (written < png.size()) {
    const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // A full disk may only say so when the data reaches it.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  if (regular) ::unlink(path.c_str());  // no half picture left behind
  return std::strerror(error);
}

bool RenderSystem::Screenshot(const std::string& path) {
  glm::ivec2 size;
  std::vector<std::uint8_t> rgba;
  if (!ReadPixels(size, rgba) || size.x <= 0 || size.y <= 0) {
    Log::Error("Screenshot: no frame to write to " + path + " (the null renderer draws no pixels)");
    return false;
  }
  if (std::string error = WritePngFile(path, size, rgba); !error.empty()) {
    Log::Error("Screenshot: could not write " + path + ": " + error);
    return false;
  }
  Log::Info("Screenshot: wrote " + path);
  return true;
}

}  // namespace engine
