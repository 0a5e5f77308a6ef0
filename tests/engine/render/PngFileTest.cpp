// A screenshot that could not be written is a failure with its reason, never a "wrote".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PngFile, EveryFailedWriteSaysWhy) {
  TempDir dir;
  const std::vector<std::uint8_t> pixels(4 * 8 * 6, 200);
  struct Case {
    std::string path;
    const char* error;  // empty: written
  };
  const Case cases[] = {
      {(dir / "shot.png").string(), ""},
      {"/dev/full", "No space left on device"},
      {(dir / "missing" / "shot.png").string(), "No such file or directory"},
      {dir.Path().string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(engine::WritePngFile(c.path, {8, 6}, pixels), c.error);
  }
  EXPECT_EQ(ReadFile(dir / "shot.png").substr(1, 3), "PNG");
  EXPECT_EQ(engine::WritePngFile((dir / "none.png").string(), {0, 0}, {}), "no pixels to write");
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

}  // namespace
