#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float kSteps = 1024.0f;
using Polygon = std::vector<vec2>;

int Quantise(float value) {
  return static_cast<int>(std::lround(value * kSteps));
}

// Sutherland-Hodgman against one axis-aligned edge: keeps the side where sign * (p[axis] - at) >= 0.
Polygon ClipEdge(const Polygon& in, int axis, float at, float sign) {
  Polygon out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const vec2& a = in[i];
    const vec2& b = in[(i + 1) % in.size()];
    float da = sign * (a[axis] - at), db = sign * (b[axis] - at);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

Polygon ClipToBox(Polygon polygon, const vec2& low, const vec2& high) {
  polygon = ClipEdge(polygon, 0, low.x, 1.0f);
  if (!polygon.empty()) polygon = ClipEdge(polygon, 0, high.x, -1.0f);
  if (!polygon.empty()) polygon = ClipEdge(polygon, 1, low.y, 1.0f);
  if (!polygon.empty()) polygon = ClipEdge(polygon, 1, high.y, -1.0f);
  return polygon;
}

Polygon Box(float u0, float v0, float u1, float v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// Where the ray from the centre at `degrees` (clockwise from straight up on screen) leaves the square.
vec2 Edge(float degrees) {
  float radians = glm::radians(degrees);
  vec2 direction(std::sin(radians), -std::cos(radians));
  float t = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
  return vec2(0.5f) + direction * t;
}

std::vector<Polygon> FillPolygons(const FillShape& fill) {
  float a = std::clamp(fill.amount, 0.0f, 1.0f);
  switch (fill.method) {
    case FillMethod::None: return {Box(0, 0, 1, 1)};
    case FillMethod::Horizontal:
      return {fill.origin == FillOrigin::Right ? Box(1 - a, 0, 1, 1) : Box(0, 0, a, 1)};
    case FillMethod::Vertical:
      return {fill.origin == FillOrigin::Top ? Box(0, 0, 1, a) : Box(0, 1 - a, 1, 1)};
    case FillMethod::Radial360: {
      float start = 0.0f;
      switch (fill.origin) {
        case FillOrigin::Top: start = 0.0f; break;
        case FillOrigin::Right: start = 90.0f; break;
        case FillOrigin::Bottom: start = 180.0f; break;
        case FillOrigin::Left: start = 270.0f; break;
      }
      float end = start + (fill.clockwise ? 1.0f : -1.0f) * a * 360.0f;
      float low = std::min(start, end), high = std::max(start, end);
      // Between two neighbouring angles the edge points lie on one side of the square, so each
      // triangle is exact when the corners are among the angles.
      std::vector<float> angles{low, high};
      for (int k = -8; k <= 8; ++k) {
        float corner = 45.0f + 90.0f * static_cast<float>(k);
        if (corner > low && corner < high) angles.push_back(corner);
      }
      std::sort(angles.begin(), angles.end());
      std::vector<Polygon> triangles;
      for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] < 1e-4f) continue;
        triangles.push_back({vec2(0.5f), Edge(angles[i]), Edge(angles[i + 1])});
      }
      return triangles;
    }
  }
  return {};
}

MeshPtr Build(const FillShape& fill, const Rect& clip) {
  vec2 low = glm::max(clip.Min(), vec2(0.0f)), high = glm::min(clip.Max(), vec2(1.0f));
  if (high.x <= low.x || high.y <= low.y) return nullptr;
  MeshData data;
  for (const Polygon& shape : FillPolygons(fill)) {
    Polygon polygon = ClipToBox(shape, low, high);
    if (polygon.size() < 3) continue;
    auto first = static_cast<std::uint32_t>(data.vertices.size());
    for (const vec2& p : polygon) data.AddVertex(vec3(p, 0.0f), vec3(0, 0, -1), p);
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) data.AddTriangle(first, first + i, first + i + 1);
  }
  if (data.indices.empty()) return nullptr;
  return MakeMesh("ui shape", std::move(data));
}

}  // namespace

MeshPtr UnitShape(const FillShape& fill, const Rect& clip) {
  FillShape rounded = fill;
  rounded.amount = static_cast<float>(Quantise(std::clamp(fill.amount, 0.0f, 1.0f))) / kSteps;
  if (rounded.method == FillMethod::None) rounded = FillShape{};
  if (rounded.method != FillMethod::None && rounded.amount <= 0.0f) return nullptr;
  if (rounded.amount >= 1.0f) rounded = FillShape{};  // a full fill is the plain square
  vec2 low = glm::max(clip.Min(), vec2(0.0f)), high = glm::min(clip.Max(), vec2(1.0f));
  std::array<int, 4> box{Quantise(low.x), Quantise(low.y), Quantise(high.x), Quantise(high.y)};
  Rect roundedClip{vec2(box[0], box[1]) / kSteps, vec2(box[2] - box[0], box[3] - box[1]) / kSteps};

  using Key = std::tuple<int, int, bool, int, std::array<int, 4>>;
  // The cache holds its shapes, so a fill that animates (a countdown, a bar) builds each of its
  // steps once a run rather than once per frame it changes; shapes nobody else holds are forgotten
  // once the map has grown large.
  static std::map<Key, MeshPtr> cache;
  Key key{static_cast<int>(rounded.method), static_cast<int>(rounded.origin), rounded.clockwise,
          Quantise(rounded.amount), box};
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  const bool bar = (rounded.method == FillMethod::Horizontal || rounded.method == FillMethod::Vertical) &&
                   box == std::array<int, 4>{0, 0, static_cast<int>(kSteps), static_cast<int>(kSteps)};
  if (bar) {
    // A bar filling as the game goes shows most of its steps sooner or later, a new one nearly
    // every frame: all of them are built at its first use, so that play builds none.
    for (int step = 1; step < static_cast<int>(kSteps); ++step) {
      FillShape each = rounded;
      each.amount = static_cast<float>(step) / kSteps;
      Key at{static_cast<int>(each.method), static_cast<int>(each.origin), each.clockwise, step, box};
      if (cache.count(at)) continue;
      if (MeshPtr mesh = Build(each, roundedClip)) cache.emplace(at, std::move(mesh));
    }
    found = cache.find(key);
    if (found != cache.end()) return found->second;
  }
  if (cache.size() > 8192) std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
  MeshPtr mesh = Build(rounded, roundedClip);
  if (mesh) cache[key] = mesh;
  return mesh;
}

MeshPtr RoundedBand(vec2 size, vec2 radius, float from, float to) {
  if (size.x <= 0.0f || size.y <= 0.0f || to <= from) return nullptr;
  radius = glm::clamp(radius, vec2(0.0f), 0.5f * size);
  if (radius.x <= 0.0f || radius.y <= 0.0f) radius = vec2(0.0f);
  // Quarter pixels: a ring that moves between controls of one size and shape builds its band once.
  using Key = std::array<long, 6>;
  static std::map<Key, MeshPtr> cache;
  const Key key{std::lround(size.x * 4.0f),   std::lround(size.y * 4.0f), std::lround(radius.x * 4.0f),
                std::lround(radius.y * 4.0f), std::lround(from * 4.0f),   std::lround(to * 4.0f)};
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  // Each corner is a quarter turn about the centre of the box's corner oval; a square corner's
  // centre is the corner itself, and its outlines turn no corner (one point per outline).
  constexpr int kSteps = 12;
  const int steps = radius.x > 0.0f ? kSteps : 0;
  const vec2 centres[] = {{size.x - radius.x, radius.y},
                          {size.x - radius.x, size.y - radius.y},
                          {radius.x, size.y - radius.y},
                          {radius.x, radius.y}};
  const float starts[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // y down: clockwise on screen
  MeshData data;
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= steps; ++step) {
      const float degrees =
          starts[corner] + 90.0f * (steps ? static_cast<float>(step) / static_cast<float>(steps) : 0.5f);
      const vec2 direction(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
      // A square corner's outlines meet at the diagonal, at its distance out along both sides.
      const vec2 reach = steps ? direction : glm::sign(direction);
      const vec2 inner = centres[corner] + reach * (radius + from);
      const vec2 outer = centres[corner] + reach * (radius + to);
      data.AddVertex(vec3(inner, 0.0f), vec3(0, 0, -1), inner / size);
      data.AddVertex(vec3(outer, 0.0f), vec3(0, 0, -1), outer / size);
    }
  }
  const auto points = static_cast<std::uint32_t>(data.vertices.size() / 2);
  for (std::uint32_t i = 0; i < points; ++i) {
    const std::uint32_t j = (i + 1) % points;
    data.AddTriangle(2 * i, 2 * i + 1, 2 * j + 1);
    data.AddTriangle(2 * i, 2 * j + 1, 2 * j);
  }
  if (cache.size() > 256) cache.clear();
  MeshPtr mesh = MakeMesh("ui band", std::move(data));
  cache.emplace(key, mesh);
  return mesh;
}

glm::mat4 UnitToPixels(const Rect& pixels) {
  glm::mat4 model = glm::translate(glm::mat4(1.0f), vec3(pixels.position, 0.0f));
  return glm::scale(model, vec3(pixels.size, 1.0f));
}

}  // namespace engine
