#pragma once
// Offscreen GL for render tests: one hidden offscreen window and GL renderer per test program
// (SDL_VIDEODRIVER=offscreen, so no display is needed), and a runtime per test. When no GL context
// can be made the test fails and says why; it never skips.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace render_test {

struct Rgb {
  int r, g, b;
};

inline ::testing::AssertionResult Near(const Rgb& actual, const engine::vec4& expected, int tolerance) {
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  Rgb want{channel(expected.r), channel(expected.g), channel(expected.b)};
  if (std::abs(actual.r - want.r) <= tolerance && std::abs(actual.g - want.g) <= tolerance &&
      std::abs(actual.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within " << tolerance
         << " of (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// An offscreen window of the given size with the GL renderer on it, kept by a test suite for all
// its tests; on failure what is missing stays null and `error` says why.
inline void OpenOffscreenGl(int width, int height, engine::Window*& window, engine::RenderSystem*& render,
                            std::string& error) {
  engine::WindowSettings settings;
  settings.mode = engine::DisplayMode::Offscreen;
  settings.width = width;
  settings.height = height;
  window = engine::Window::Open(settings, error).release();
  if (!window) return;
  render = engine::RenderSystem::CreateGl(error).release();
  if (!render) error = "the GL renderer did not start: " + error;
}

class GlScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!window_) OpenOffscreenGl(64, 96, window_, render_, error_);
  }

  void SetUp() override {
    ASSERT_TRUE(window_ && render_) << "offscreen GL (SDL_VIDEODRIVER=offscreen over EGL) is not available: "
                                    << error_;
    render_->SetViewportSize(window_->DrawableSize());
    runtime_.AddSystem(*render_, engine::RenderSystem::kSystemOrder);
  }
  void TearDown() override {
    if (render_) runtime_.RemoveSystem(*render_);
  }

  engine::Scene& Start(const engine::SceneBuilder& build) { return runtime_.StartScene(build); }
  void Frame() {
    runtime_.Step(1.0f / 60.0f);
    ASSERT_TRUE(render_->ReadPixels(size_, pixels_));
  }
  Rgb Pixel(int x, int y) const {  // y from the top
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // The pixel where a world point shows through the main camera.
  Rgb PixelAt(const engine::vec3& world) const {
    const engine::Camera* camera = engine::Camera::Main();
    engine::vec3 v =
        camera->WorldToViewport(world, static_cast<float>(size_.x) / static_cast<float>(size_.y));
    int x = std::clamp(static_cast<int>(v.x * static_cast<float>(size_.x)), 0, size_.x - 1);
    int y = std::clamp(static_cast<int>((1.0f - v.y) * static_cast<float>(size_.y)), 0, size_.y - 1);
    return Pixel(x, y);
  }
  const engine::RenderStats& Stats() const { return render_->Stats(); }
  engine::RenderSystem& Render() const { return *render_; }
  engine::Window& GetWindow() const { return *window_; }
  glm::ivec2 Size() const { return size_; }

  engine::LogCapture log_;
  engine::Runtime runtime_;

 private:
  // Kept for the whole program: SDL video is started once, like in the game.
  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderSystem* render_ = nullptr;
  static inline std::string error_;
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> pixels_;
};

}  // namespace render_test
