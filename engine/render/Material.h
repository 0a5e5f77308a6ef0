#pragma once
// Materials are shared assets: every renderer that uses one draws with its current values, and a
// value written by shader property name ("_ColorLow", "_Intensity", ...) stays until it is written
// again. A material belongs to one of three shader families, each with its own properties:
//
//   Gradient (lit)  _ColorLow _ColorHigh (vertical blend between the world heights _yPosLow and
//                   _yPosHigh), _ColorX _ColorY (tint of the surfaces facing along x and along y),
//                   _GradientStrength (0: surface tint only, 1: height blend only), _EmissiveStrengh
//                   (the light the surface gives off itself).
//   Sky             _Color1 (below) and _Color2 (above) blended along the up vector set by
//                   _UpVectorPitch and _UpVectorYaw (degrees), shaped by _Exponent, times _Intensity.
//   Unlit           _Color, times an optional texture; for effects and the user interface.
//
// A property the family does not know is stored (and reads back) but changes nothing on screen;
// the first such write logs a warning so that a misspelt name is noticed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class ShaderFamily { Gradient, Sky, Unlit };

std::string_view ToString(ShaderFamily family);

// RGBA8 pixels, top row first. Changing the pixels makes the renderer upload them again.
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // The same, trading buffers: `rgba` gets the old pixels' storage back, for the next picture.
  void SwapPixels(int width, int height, std::vector<std::uint8_t>& rgba);
  std::uint64_t Id() const { return id_; }
  std::uint32_t Version() const { return version_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint32_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

class Material {
 public:
  enum class PropertyType { Color, Float };
  struct Property {
    std::string name;
    PropertyType type;
    vec4 value;  // a float property keeps its value in x
    bool known;  // read by the family's shader
  };

  Material(ShaderFamily family, std::string name);
  // A copy is a material of its own (same values, drawn in its own batch).
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  static std::shared_ptr<Material> Create(ShaderFamily family, std::string name = {});

  ShaderFamily Family() const { return family_; }
  const std::string& Name() const { return name_; }

  void SetColor(std::string_view property, const vec4& color);
  void SetFloat(std::string_view property, float value);
  // The current value; a property never written reads as the family's default, an unknown one as 0.
  vec4 GetColor(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // Unlit only: multiplied with _Color. Null draws plain colour.
  void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
  const TexturePtr& GetTexture() const { return texture_; }

  // Transparent materials blend over the opaque world and are drawn after it, far to near.
  bool transparent = false;
  // Draws in both directions (thin shells seen from inside and out).
  bool doubleSided = false;

  // The properties in order: the family's own first, in the order listed above.
  const std::vector<Property>& Properties() const { return properties_; }
  std::uint64_t Id() const { return id_; }

 private:
  Property* Find(std::string_view property);
  const Property* Find(std::string_view property) const;
  void Write(std::string_view property, PropertyType type, const vec4& value);

  ShaderFamily family_;
  std::string name_;
  std::vector<Property> properties_;
  TexturePtr texture_;
  std::uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
