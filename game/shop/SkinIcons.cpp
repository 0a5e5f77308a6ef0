#include "game/shop/SkinIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/system/Application.h"
#include "game/shop/IconRenderer.h"
#include "game/shop/PrefabLibrary.h"
#include "game/shop/ShopItemData.h"
#include "game/shop/ShopType.h"
#include "game/shop/SkinCatalogue.h"

namespace spinward {
namespace {

using engine::vec2;
using engine::vec4;

constexpr int kSize = 128;
constexpr float kPi = std::numbers::pi_v<float>;

constexpr std::array<vec4, 6> kPalette = {{
    {0.93f, 0.33f, 0.31f, 1.0f},
    {0.2f, 0.55f, 0.95f, 1.0f},
    {0.98f, 0.6f, 0.15f, 1.0f},
    {0.25f, 0.75f, 0.4f, 1.0f},
    {0.85f, 0.3f, 0.7f, 1.0f},
    {0.95f, 0.78f, 0.15f, 1.0f},
}};
constexpr vec4 kInk{0.16f, 0.13f, 0.3f, 1.0f};
constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Layers of shapes, each a test "is this point (pixels, centre at 0, y down) inside", painted in
// order over a transparent square with 3x3 samples a pixel.
class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kSize * kSize), vec4(0.0f)) {}

  void Paint(const std::function<bool(vec2)>& inside, const vec4& color) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        int hits = 0;
        for (int s = 0; s < 9; ++s) {
          vec2 p(static_cast<float>(x) + (static_cast<float>(s % 3) + 0.5f) / 3.0f - kSize * 0.5f,
                 static_cast<float>(y) + (static_cast<float>(s / 3) + 0.5f) / 3.0f - kSize * 0.5f);
          if (inside(p)) ++hits;
        }
        if (hits == 0) continue;
        const float a = color.a * static_cast<float>(hits) / 9.0f;
        vec4& dst = pixels_[static_cast<std::size_t>(y * kSize + x)];
        const float outA = a + dst.a * (1.0f - a);
        const engine::vec3 rgb =
            (engine::vec3(color) * a + engine::vec3(dst) * dst.a * (1.0f - a)) / std::max(outA, 1e-6f);
        dst = vec4(rgb, outA);
      }
    }
  }

  engine::SpritePtr Finish(std::string name) const {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    for (const vec4& p : pixels_) {
      for (int c = 0; c < 4; ++c) {
        rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f)));
      }
    }
    return engine::sprites::FromPixels(std::move(name), kSize, kSize, std::move(rgba));
  }

 private:
  std::vector<vec4> pixels_;
};

// The number after the last '_' ("ring_3" -> 3), or a hash of the name when there is none.
int NumberOf(std::string_view name) {
  const std::size_t at = name.rfind('_');
  int number = 0;
  bool digits = at != std::string_view::npos && at + 1 < name.size();
  if (digits) {
    for (char c : name.substr(at + 1)) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      number = (number * 10 + (c - '0')) % 1000;
    }
  }
  if (digits) return number;
  unsigned hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(hash % 1000u);
}

float AngleOf(vec2 p) {
  return std::atan2(p.y, p.x);
}

engine::SpritePtr DrawRing(std::string name, int number) {
  const vec4 color = kPalette[static_cast<std::size_t>(number) % kPalette.size()];
  const int teeth = 6 + 2 * (number % 4);
  const int style = (number + 2) % 3;  // saw, gear, star: ring_1 saw, ring_2 gear, ring_3 star
  Canvas canvas;
  // Teeth: the outer edge rises and falls around the ring, in one of three profiles.
  canvas.Paint(
      [teeth, style](vec2 p) {
        const float phase = std::fmod((AngleOf(p) + kPi) / (2.0f * kPi) * static_cast<float>(teeth), 1.0f);
        const float rise = style == 0   ? 1.0f - phase
                           : style == 1 ? (phase < 0.5f ? 1.0f : 0.0f)
                                        : 1.0f - std::abs(2.0f * phase - 1.0f);
        return glm::length(p) <= 44.0f + 14.0f * rise;
      },
      color);
  canvas.Paint([](vec2 p) { return glm::length(p) <= 30.0f; }, kWhite);
  canvas.Paint([](vec2 p) { return glm::length(p) <= 30.0f && glm::length(p) >= 24.0f; }, kInk);
  return canvas.Finish(std::move(name));
}

engine::SpritePtr DrawPipe(std::string name, int number) {
  const vec4 color = kPalette[static_cast<std::size_t>(number + 3) % kPalette.size()];
  const int props = 5 + number % 4;
  const bool diamonds = number % 2 == 1;
  Canvas canvas;
  canvas.Paint([](vec2 p) { return glm::length(p) <= 34.0f; }, vec4(0.85f, 0.87f, 0.95f, 1.0f));
  canvas.Paint([](vec2 p) { return glm::length(p) <= 24.0f; }, vec4(0.55f, 0.58f, 0.7f, 1.0f));
  for (int i = 0; i < props; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(props);
    const vec2 centre(std::cos(angle) * 46.0f, std::sin(angle) * 46.0f);
    canvas.Paint(
        [centre, diamonds](vec2 p) {
          const vec2 d = glm::abs(p - centre);
          return diamonds ? d.x + d.y <= 15.0f : std::max(d.x, d.y) <= 11.0f;
        },
        color);
  }
  return canvas.Finish(std::move(name));
}

engine::SpritePtr DrawDie(std::string name, bool ring) {
  Canvas canvas;
  const vec4 face = ring ? kPalette[1] : kPalette[3];
  canvas.Paint(
      [](vec2 p) {
        const vec2 nearest = glm::clamp(p, vec2(-34.0f), vec2(34.0f));
        return glm::length(p - nearest) <= 16.0f;
      },
      face);
  for (vec2 pip :
       {vec2(-24.0f, -24.0f), vec2(24.0f, -24.0f), vec2(0.0f), vec2(-24.0f, 24.0f), vec2(24.0f, 24.0f)}) {
    canvas.Paint([pip](vec2 p) { return glm::length(p - pip) <= 9.0f; }, kWhite);
  }
  return canvas.Finish(std::move(name));
}

}  // namespace

namespace {

// The pictures made so far, by icon name: found again without building a key.
using Pictures = std::map<std::string, engine::SpritePtr, std::less<>>;

const engine::SpritePtr* Known(const Pictures& pictures, std::string_view name) {
  auto found = pictures.find(name);
  return found == pictures.end() ? nullptr : &found->second;
}

}  // namespace

engine::SpritePtr DrawnSkinIcon(std::string_view iconName) {
  static Pictures drawn;
  if (const engine::SpritePtr* known = Known(drawn, iconName)) return *known;
  const std::string name(iconName);
  engine::SpritePtr picture = engine::sprites::Shared("skin_icon:" + name, [&name]() {
    const bool ring = TypeOfEntry(name) == ShopType::RING;
    if (name.ends_with("_random")) return DrawDie(name, ring);
    return ring ? DrawRing(name, NumberOf(name)) : DrawPipe(name, NumberOf(name));
  });
  drawn.emplace(name, picture);
  return picture;
}

namespace {

// The catalogue entry named `name` with every one of its templates, as the catalogue read it,
// quietly: null when there is no such entry or its templates are not made yet (the boot scene draws
// before the gameplay scene's templates exist), so that the caller draws the picture instead.
const ShopItemData* EntryWithTemplates(std::string_view name) {
  const std::string_view folder =
      TypeOfEntry(name) == ShopType::RING ? catalogue::kRingsFolder : catalogue::kPipesFolder;
  const ShopItemData* entry = catalogue::EntryAsRead(folder, name);
  if (!entry || entry->pipePrefabs.size() != entry->pipePrefabNames.size()) return nullptr;
  return entry;
}

}  // namespace

engine::SpritePtr SkinIcon(std::string_view iconName) {
  static Pictures rendered;
  if (const engine::SpritePtr* known = Known(rendered, iconName)) return *known;
  if (iconName.ends_with("_random")) return DrawnSkinIcon(iconName);
  // A copy: `iconName` may point into a catalogue entry, which the lookup below may read again.
  const std::string name(iconName);
  const ShopItemData* entry = EntryWithTemplates(name);
  if (!entry) return DrawnSkinIcon(name);
  engine::SpritePtr picture = engine::sprites::Shared("skin_icon_rendered:" + name, [&]() {
    RenderedIcon icon = EntryIcon(*entry, engine::Application::CacheDirectory());
    if (icon.Empty()) return DrawnSkinIcon(name);
    return engine::sprites::FromPixels("skin_icon_rendered:" + name, icon.size, icon.size,
                                       std::move(icon.rgba));
  });
  rendered.emplace(name, picture);
  return picture;
}

}  // namespace spinward
