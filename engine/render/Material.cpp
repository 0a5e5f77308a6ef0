/*
 * Holds the values that shaders draw with: a material starts from its family's table of defaults,
 * and writes go by name through one checked path, which finds the property or appends it. The
 * order of the table is a contract with the GL backend, which matches properties to uniforms by
 * position. Textures carry a version that rises with each change of pixels, by which the backend
 * notices that its copy is old.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <cassert>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Textures and materials draw from this one counter, atomic so that two threads cannot get the
// same number. It starts at 1, so 0 is not given out until it wraps.
std::atomic<std::uint64_t> nextId{1};

struct Default {
  const char* name;
  Material::PropertyType type;
  vec4 value;
};

// The names double as uniform names in the GL backend, so a spelling, _EmissiveStrengh included,
// must change in the shader too: a mismatch gives no location and the value is silently not sent.
std::vector<Material::Property> DefaultsOf(ShaderFamily family) {
  using T = Material::PropertyType;
  std::vector<Default> defaults;
  switch (family) {
    case ShaderFamily::Gradient:
      defaults = {{"_ColorLow", T::Color, vec4(0.8f, 0.8f, 0.8f, 1.0f)},
                  {"_ColorHigh", T::Color, vec4(1.0f)},
                  {"_ColorX", T::Color, vec4(0.7f, 0.7f, 0.7f, 1.0f)},
                  {"_ColorY", T::Color, vec4(1.0f)},
                  {"_yPosLow", T::Float, vec4(0.0f)},
                  {"_yPosHigh", T::Float, vec4(10.0f, 0, 0, 0)},
                  {"_GradientStrength", T::Float, vec4(1.0f, 0, 0, 0)},
                  {"_EmissiveStrengh", T::Float, vec4(0.0f)}};
      break;
    case ShaderFamily::Sky:
      defaults = {{"_Color1", T::Color, vec4(0.85f, 0.9f, 1.0f, 1.0f)},
                  {"_Color2", T::Color, vec4(0.25f, 0.45f, 0.85f, 1.0f)},
                  {"_Intensity", T::Float, vec4(1.0f, 0, 0, 0)},
                  {"_Exponent", T::Float, vec4(1.0f, 0, 0, 0)},
                  {"_UpVectorPitch", T::Float, vec4(0.0f)},
                  {"_UpVectorYaw", T::Float, vec4(0.0f)}};
      break;
    case ShaderFamily::Unlit: defaults = {{"_Color", T::Color, vec4(1.0f)}}; break;
  }
  std::vector<Material::Property> properties;
  // The true marks the property as the family's own, which fixes its type in Write.
  for (const Default& d : defaults) properties.push_back({d.name, d.type, d.value, true});
  return properties;
}

}  // namespace

std::string_view ToString(ShaderFamily family) {
  switch (family) {
    case ShaderFamily::Gradient: return "gradient";
    case ShaderFamily::Sky: return "sky";
    case ShaderFamily::Unlit: return "unlit";
  }
  return "unknown";
}

// SetPixels raises the version from 0, so a new texture is at version 1.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(0), height_(0), id_(nextId++) {
  SetPixels(width, height, std::move(rgba));
}

// The length matters beyond the check: the backend passes GL the bare pointer with width and
// height, and GL reads that many pixels. A 2 by 3 texture needs 24 bytes.
void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  assert(width >= 0 && height >= 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4 &&
         "Texture: pass width * height * 4 bytes of RGBA");
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

// The caller's buffer comes back with the previous picture's length and content, so it must be
// resized and refilled before the next swap.
void Texture::SwapPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  assert(width >= 0 && height >= 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4 &&
         "Texture: pass width * height * 4 bytes of RGBA");
  width_ = width;
  height_ = height;
  pixels_.swap(rgba);
  ++version_;
}

Material::Material(ShaderFamily family, std::string name)
    : family_(family), name_(std::move(name)), properties_(DefaultsOf(family)), id_(nextId++) {}

// The texture pointer is shared, not its pixels: new pixels show in both materials, while
// SetTexture on one leaves the other alone.
Material::Material(const Material& other)
    : transparent(other.transparent),
      doubleSided(other.doubleSided),
      family_(other.family_),
      name_(other.name_),
      properties_(other.properties_),
      texture_(other.texture_),
      id_(nextId++) {}

std::shared_ptr<Material> Material::Create(ShaderFamily family, std::string name) {
  return std::make_shared<Material>(family, std::move(name));
}

// The pointer holds until Write appends a property, which may move the whole list.
Material::Property* Material::Find(std::string_view property) {
  for (Property& p : properties_) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

const Material::Property* Material::Find(std::string_view property) const {
  for (const Property& p : properties_) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

// A known property keeps its type: SetFloat on an Unlit material's _Color logs a warning and
// changes nothing. An unknown one takes the type of its latest write.
void Material::Write(std::string_view property, PropertyType type, const vec4& value) {
  if (Property* p = Find(property)) {
    if (p->type != type && p->known) {
      Log::Warning("Material '" + name_ + "': " + std::string(property) + " is a " +
                   (p->type == PropertyType::Color ? "colour" : "float") + " property of the " +
                   std::string(ToString(family_)) + " shader; the value was not written");
      return;
    }
    p->type = type;
    p->value = value;
    return;
  }
  Log::Warning("Material '" + name_ + "': the " + std::string(ToString(family_)) +
               " shader has no property " + std::string(property) + "; it is kept but draws nothing");
  // Once appended, the name is found by Find, so later writes to it no longer warn.
  properties_.push_back({std::string(property), type, value, false});
}

void Material::SetColor(std::string_view property, const vec4& color) {
  Write(property, PropertyType::Color, color);
}

void Material::SetFloat(std::string_view property, float value) {
  Write(property, PropertyType::Float, vec4(value, 0.0f, 0.0f, 0.0f));
}

// The type is not checked: a float property reads as (value, 0, 0, 0), and GetFloat on a colour
// gives its red.
vec4 Material::GetColor(std::string_view property) const {
  const Property* p = Find(property);
  return p ? p->value : vec4(0.0f);
}

float Material::GetFloat(std::string_view property) const {
  const Property* p = Find(property);
  return p ? p->value.x : 0.0f;
}

// Also true for a name the shader lacks, once it has been written.
bool Material::HasProperty(std::string_view property) const {
  return Find(property) != nullptr;
}

}  // namespace engine
