#pragma once
// Sprites: the pictures images show. A sprite is a shared, never-changing texture; the ones made by
// code (solid, rounded rectangle, gradient, circle, icons) and the ones loaded from PNG files are
// built once per key and kept for the run of the program, so every image that shows "the coin"
// draws the same texture.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Sprite {
 public:
  Sprite(std::string name, TexturePtr texture, float cornerRadius = 0.0f)
      : name_(std::move(name)), texture_(std::move(texture)), cornerRadius_(cornerRadius) {}
  const std::string& Name() const { return name_; }
  const TexturePtr& GetTexture() const { return texture_; }
  vec2 Size() const { return vec2(texture_->Width(), texture_->Height()); }
  // The radius of the shape's corners, in the sprite's pixels: a rounded rectangle's, half a
  // circle's width; 0 for square corners and pictures. What is drawn round an image of it (the
  // focus ring) follows the same corners.
  float CornerRadius() const { return cornerRadius_; }

 private:
  std::string name_;
  TexturePtr texture_;
  float cornerRadius_ = 0.0f;
};

using SpritePtr = std::shared_ptr<const Sprite>;

namespace sprites {

// The sprite stored under `key`, built by `build` the first time.
SpritePtr Shared(std::string_view key, const std::function<SpritePtr()>& build);
SpritePtr FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                     float cornerRadius = 0.0f);

// Shapes are white by default so that an image's colour tints them.
SpritePtr Solid(const vec4& color = vec4(1.0f));
SpritePtr RoundedRect(int width, int height, float radius, const vec4& color = vec4(1.0f));
SpritePtr VerticalGradient(const vec4& top, const vec4& bottom, int height = 64);
SpritePtr Circle(int diameter, const vec4& color = vec4(1.0f));
// Ring of `thickness` pixels: radial timers and frames.
SpritePtr Ring(int diameter, float thickness, const vec4& color = vec4(1.0f));
// Icons in their own colours, `size` pixels square.
SpritePtr Coin(int size = 128);
SpritePtr Key(int size = 128);
SpritePtr Star(int size = 128, const vec4& color = vec4(1.0f, 0.84f, 0.2f, 1.0f));
SpritePtr Lock(int size = 128);

// A PNG (or any format stb_image reads) from disk, shared by path. A missing or broken file logs
// the path and the reason and gives the Missing() sprite.
SpritePtr Load(const std::string& path);
// Magenta and grey checks: plainly not the intended picture, but nothing breaks.
SpritePtr Missing();

}  // namespace sprites
}  // namespace engine
