// Sprites drawn by code: shapes given as "is this point inside" tests, each pixel sampled 4x4 for
// smooth edges and painted over the layers below it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine::sprites {

namespace {

using Inside = std::function<bool(vec2)>;  // in pixels, y down
using Bound = std::function<float(vec2)>;  // see Raster::Paint

// A canvas of float colours with straight (not premultiplied) alpha, transparent at first. Paint
// calls lay shapes over one another in call order, and Finish turns the result into 8-bit RGBA.
// Keeping floats until then avoids rounding at each layer.
class Raster {
 public:
  Raster(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}

  // `bound`, when given, is a signed distance to the shape's edge that changes by no more than the
  // distance moved (negative inside, positive outside): a pixel whose centre lies clearly inside
  // or outside then takes all or none of its samples without testing them. Edge pixels are sampled
  // as always, so the picture is the same to the bit, and a large panel costs its edge only.
  void Paint(const Inside& inside, const vec4& color, const Bound& bound = nullptr) {
    // Every sample lies within 0.375 * sqrt(2) < 0.54 px of its pixel's centre.
    constexpr float kSure = 0.6f;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        // -1 means not decided yet: the bound may settle the pixel at 16 hits or skip it, and
        // otherwise the samples are counted.
        int hits = -1;
        if (bound) {
          const float d = bound(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
          if (d > kSure) continue;
          if (d < -kSure) hits = 16;
        }
        if (hits < 0) {
          hits = 0;
          for (int sy = 0; sy < 4; ++sy) {
            for (int sx = 0; sx < 4; ++sx) {
              // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes, evenly
              // round its centre.
              vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
              if (inside(p)) ++hits;
            }
          }
        }
        if (hits == 0) continue;
        // Coverage scales the alpha: an opaque colour with 8 of 16 samples inside gives 0.5.
        float a = color.a * static_cast<float>(hits) / 16.0f;
        vec4& dst = pixels_[static_cast<std::size_t>(y * width_ + x)];
        float outA = a + dst.a * (1.0f - a);
        // Dividing by the resulting alpha keeps the colour straight. A half covered white pixel
        // over nothing becomes white at alpha 0.5, not grey, so edges do not darken. The floor of
        // 1e-6 avoids dividing by zero when a fully transparent colour is painted on an empty
        // pixel.
        vec3 rgb = (vec3(color) * a + vec3(dst) * dst.a * (1.0f - a)) / std::max(outA, 1e-6f);
        dst = vec4(rgb, outA);
      }
    }
  }

  SpritePtr Finish(std::string name, float cornerRadius = 0.0f) const {
    std::vector<std::uint8_t> rgba(pixels_.size() * 4);
    // A shape is mostly runs of one colour (inside, outside): a run's bytes are worked out once.
    vec4 last(0.0f);
    // Must match `last`: leading transparent pixels equal it and are written from these bytes
    // without a conversion.
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    std::uint8_t* out = rgba.data();
    for (const vec4& p : pixels_) {
      if (p != last) {
        for (int c = 0; c < 4; ++c)
          bytes[c] = static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f));
        last = p;
      }
      std::memcpy(out, bytes, 4);
      out += 4;
    }
    return FromPixels(std::move(name), width_, height_, std::move(rgba), cornerRadius);
  }

 private:
  int width_, height_;
  std::vector<vec4> pixels_;
};

// Joins the kind and its values, as in "star:128:1:0.84:0.2:1". Four significant digits are kept,
// so values that agree in those share one sprite. Each input that changes the picture has to be in
// the key, or the first one built would be shown for the others.
std::string CacheKey(const char* kind, std::initializer_list<float> values) {
  std::string key = kind;
  char buffer[32];
  for (float v : values) {
    std::snprintf(buffer, sizeof buffer, ":%.4g", static_cast<double>(v));
    key += buffer;
  }
  return key;
}

Inside InCircle(vec2 centre, float radius) {
  return [=](vec2 p) { return glm::length(p - centre) <= radius; };
}
Bound CircleBound(vec2 centre, float radius) {
  return [=](vec2 p) { return glm::length(p - centre) - radius; };
}
Inside InBox(vec2 low, vec2 high) {
  return [=](vec2 p) { return p.x >= low.x && p.y >= low.y && p.x <= high.x && p.y <= high.y; };
}
Inside InRoundedBox(vec2 low, vec2 high, float radius) {
  return [=](vec2 p) {
    vec2 inner_low = low + radius, inner_high = high - radius;
    vec2 nearest = glm::clamp(p, inner_low, inner_high);
    return glm::length(p - nearest) <= radius;
  };
}
// The distance to the inner box (a convex set) changes no faster than the point moves.
Bound RoundedBoxBound(vec2 low, vec2 high, float radius) {
  // Within the inner box this stays at -radius, however deep the point is. That understates the
  // depth, which costs at most extra sampling: with radius 0 the value never drops below 0, so no
  // pixel skips its samples as inside.
  return [=](vec2 p) {
    vec2 nearest = glm::clamp(p, low + radius, high - radius);
    return glm::length(p - nearest) - radius;
  };
}
// Even-odd rule.
Inside InPolygon(std::vector<vec2> points) {
  return [points = std::move(points)](vec2 p) {
    bool inside = false;
    // `j` trails `i` and starts at the last point, which closes the outline.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const vec2 &a = points[i], &b = points[j];
      // Flips for each edge crossed on the way right from the point. An edge counts only when its
      // ends lie on different sides of p.y, which also leaves out level edges and so a division by
      // zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
  };
}
// Ten points, 36 degrees apart, alternating between the outer and inner radius. With y down, angle
// 0 points up, so the first tip is at the top.
std::vector<vec2> StarPoints(vec2 centre, float outer, float inner) {
  std::vector<vec2> points;
  for (int i = 0; i < 10; ++i) {
    float radius = i % 2 == 0 ? outer : inner;
    float angle = glm::radians(36.0f * static_cast<float>(i));
    points.push_back(centre + radius * vec2(std::sin(angle), -std::cos(angle)));
  }
  return points;
}

const vec4 kGold{1.0f, 0.8f, 0.22f, 1.0f};
const vec4 kDeepGold{0.86f, 0.58f, 0.1f, 1.0f};
const vec4 kLight{1.0f, 0.93f, 0.6f, 1.0f};

}  // namespace

SpritePtr Solid(const vec4& color) {
  std::string key = CacheKey("solid", {color.r, color.g, color.b, color.a});
  // The builder captures by reference, which holds because Shared runs it before returning and
  // does not keep it.
  return Shared(key, [&] {
    Raster raster(4, 4);
    raster.Paint([](vec2) { return true; }, color);
    return raster.Finish(key);
  });
}

SpritePtr RoundedRect(int width, int height, float radius, const vec4& color) {
  std::string key = CacheKey("rounded", {static_cast<float>(width), static_cast<float>(height), radius,
                                         color.r, color.g, color.b, color.a});
  return Shared(key, [&] {
    Raster raster(width, height);
    // At most half the shorter side, as the rounded box needs: radius 80 on 200x100 becomes 50.
    // The key holds the radius as asked for, while the sprite reports the one drawn.
    float r = std::clamp(radius, 0.0f, static_cast<float>(std::min(width, height)) * 0.5f);
    raster.Paint(InRoundedBox(vec2(0.0f), vec2(width, height), r), color,
                 RoundedBoxBound(vec2(0.0f), vec2(width, height), r));
    return raster.Finish(key, r);
  });
}

SpritePtr VerticalGradient(const vec4& top, const vec4& bottom, int height) {
  std::string key = CacheKey("gradient", {top.r, top.g, top.b, top.a, bottom.r, bottom.g, bottom.b, bottom.a,
                                          static_cast<float>(height)});
  return Shared(key, [&] {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
      // The first row is exactly `top` and the last exactly `bottom`; a single row takes `top`
      // rather than dividing by zero.
      float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
      vec4 c = glm::mix(top, bottom, t);
      // Columns are all alike, so a narrow strip is enough to stretch sideways.
      for (int x = 0; x < 4; ++x) {
        for (int k = 0; k < 4; ++k)
          rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f)));
      }
    }
    return FromPixels(key, 4, height, std::move(rgba));
  });
}

SpritePtr Circle(int diameter, const vec4& color) {
  std::string key = CacheKey("circle", {static_cast<float>(diameter), color.r, color.g, color.b, color.a});
  return Shared(key, [&] {
    Raster raster(diameter, diameter);
    float r = static_cast<float>(diameter) * 0.5f;
    raster.Paint(InCircle(vec2(r), r), color, CircleBound(vec2(r), r));
    return raster.Finish(key, r);
  });
}

SpritePtr Ring(int diameter, float thickness, const vec4& color) {
  std::string key =
      CacheKey("ring", {static_cast<float>(diameter), thickness, color.r, color.g, color.b, color.a});
  return Shared(key, [&] {
    Raster raster(diameter, diameter);
    float r = static_cast<float>(diameter) * 0.5f;
    raster.Paint(
        [=](vec2 p) {
          float d = glm::length(p - vec2(r));
          return d <= r && d >= r - thickness;
        },
        color,
        [=](vec2 p) {
          float d = glm::length(p - vec2(r));
          // The larger of the distances past the outer and inner edges. For diameter 100 and
          // thickness 10, 45 from the centre gives -5, inside the band, and 30 gives 10, in the
          // hole.
          return std::max(d - r, (r - thickness) - d);
        });
    // Reports the outer radius, so a frame round the ring follows its outer edge.
    return raster.Finish(key, r);
  });
}

SpritePtr Coin(int size) {
  std::string key = CacheKey("coin", {static_cast<float>(size)});
  return Shared(key, [&] {
    Raster raster(size, size);
    float s = static_cast<float>(size), c = s * 0.5f;
    // Painted back to front: the smaller disc leaves a darker rim, about 10 pixels wide at size
    // 128, and the star goes on top.
    raster.Paint(InCircle(vec2(c), c), kDeepGold, CircleBound(vec2(c), c));
    raster.Paint(InCircle(vec2(c), c * 0.84f), kGold, CircleBound(vec2(c), c * 0.84f));
    raster.Paint(InPolygon(StarPoints(vec2(c), c * 0.5f, c * 0.21f)), kLight);
    return raster.Finish(key);
  });
}

SpritePtr Key(int size) {
  std::string key = CacheKey("key", {static_cast<float>(size)});
  return Shared(key, [&] {
    Raster raster(size, size);
    float s = static_cast<float>(size);
    vec2 head(0.28f * s, 0.5f * s);
    // One test for the whole outline, so overlapping parts are not blended twice. The shaft starts
    // at 0.46, inside the head's outer edge at 0.28 + 0.22 = 0.5, which joins them without
    // reaching into the hole.
    raster.Paint(
        [=](vec2 p) {
          float d = glm::length(p - head);
          bool ring = d <= 0.22f * s && d >= 0.1f * s;
          bool shaft = InBox(vec2(0.46f, 0.44f) * s, vec2(0.94f, 0.56f) * s)(p);
          bool teeth = InBox(vec2(0.72f, 0.56f) * s, vec2(0.79f, 0.72f) * s)(p) ||
                       InBox(vec2(0.85f, 0.56f) * s, vec2(0.92f, 0.67f) * s)(p);
          return ring || shaft || teeth;
        },
        kGold);
    return raster.Finish(key);
  });
}

SpritePtr Star(int size, const vec4& color) {
  std::string key = CacheKey("star", {static_cast<float>(size), color.r, color.g, color.b, color.a});
  return Shared(key, [&] {
    Raster raster(size, size);
    float c = static_cast<float>(size) * 0.5f;
    // The centre sits slightly low because a star reaches less far below its centre than above. At
    // size 128 the tip is about 4.5 pixels from the top and the feet about 10 from the bottom.
    raster.Paint(InPolygon(StarPoints(vec2(c, c * 1.05f), c * 0.98f, c * 0.4f)), color);
    return raster.Finish(key);
  });
}

SpritePtr Lock(int size) {
  std::string key = CacheKey("lock", {static_cast<float>(size)});
  return Shared(key, [&] {
    Raster raster(size, size);
    float s = static_cast<float>(size);
    vec2 top(0.5f * s, 0.42f * s);
    raster.Paint(
        [=](vec2 p) {
          float d = glm::length(p - top);
          bool arch = p.y <= top.y && d <= 0.24f * s && d >= 0.15f * s;
          // The legs are 0.195 from the middle, 0.045 to either side, so they span 0.15 to 0.24
          // and continue the arch without a step.
          bool legs =
              p.y > top.y && p.y < 0.5f * s && std::abs(std::abs(p.x - top.x) - 0.195f * s) <= 0.045f * s;
          return arch || legs;
        },
        vec4(0.75f, 0.78f, 0.82f, 1.0f));
    // Painted after the shackle: the body starts at 0.46 and covers the ends of the legs, which
    // run down to 0.5.
    raster.Paint(InRoundedBox(vec2(0.18f, 0.46f) * s, vec2(0.82f, 0.92f) * s, 0.08f * s), kGold,
                 RoundedBoxBound(vec2(0.18f, 0.46f) * s, vec2(0.82f, 0.92f) * s, 0.08f * s));
    // The keyhole comes last, over the body; its slot starts at the circle's centre, so the two
    // join.
    raster.Paint(
        [=](vec2 p) {
          return InCircle(vec2(0.5f, 0.63f) * s, 0.07f * s)(p) ||
                 InBox(vec2(0.47f, 0.63f) * s, vec2(0.53f, 0.79f) * s)(p);
        },
        vec4(0.35f, 0.22f, 0.05f, 1.0f));
    return raster.Finish(key);
  });
}

}  // namespace engine::sprites
