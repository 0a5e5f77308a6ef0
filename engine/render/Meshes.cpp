/*
 * Builds triangle meshes from a few numbers: each shape function adds vertices with normals and
 * texture coordinates to a MeshData, through small helpers or its own loops. The helpers do not
 * keep a consistent corner order, so each shape ends with OrientByNormals, and the normals are
 * what must be right. SharedMesh sits on top and keeps finished meshes by key in a cache that
 * lives as long as the program.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/geometric.hpp>

namespace engine::shapes {
namespace {

constexpr float kTau = 6.28318530718f;

// Angle 0 points along +x and a quarter turn along +z. With radius 1 and y 0 the result is a unit
// direction, which the round shapes use for normals.
vec3 OnCircle(float radius, float angle, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A quad a-b-c-d (in order around its edge) with one normal for all four corners.
void AddQuad(MeshData& m, const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec3& normal) {
  auto i = m.AddVertex(a, normal, {0, 0});
  m.AddVertex(b, normal, {1, 0});
  m.AddVertex(c, normal, {1, 1});
  m.AddVertex(d, normal, {0, 1});
  m.AddTriangle(i, i + 1, i + 2);
  m.AddTriangle(i, i + 2, i + 3);
}

// A triangle with its own vertices and the face normal pointing away from `inside`.
void AddFacet(MeshData& m, const vec3& a, const vec3& b, const vec3& c, const vec3& inside) {
  vec3 normal = glm::normalize(glm::cross(b - a, c - a));
  // The vector from `inside` to the triangle's centre tells which of the two possible normals
  // points out, so callers may pass the corners in either order.
  if (glm::dot(normal, (a + b + c) / 3.0f - inside) < 0.0f) normal = -normal;
  auto i = m.AddVertex(a, normal, {0, 0});
  m.AddVertex(b, normal, {1, 0});
  m.AddVertex(c, normal, {0.5f, 1});
  m.AddTriangle(i, i + 1, i + 2);
}

// A wall of revolution at `radius` from y0 to y1; normals point outward, or inward when `inward`.
void AddWall(MeshData& m, float radius, float y0, float y1, int segments, bool inward) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  // One column more than there are segments: the last lies on the first but has u = 1 instead of
  // 0, so the texture does not run backwards across the closing segment. 24 segments give 50
  // vertices and 48 triangles.
  for (int s = 0; s <= segments; ++s) {
    float u = static_cast<float>(s) / static_cast<float>(segments);
    float angle = u * kTau;
    vec3 normal = OnCircle(inward ? -1.0f : 1.0f, angle, 0.0f);
    m.AddVertex(OnCircle(radius, angle, y0), normal, {u, 0});
    m.AddVertex(OnCircle(radius, angle, y1), normal, {u, 1});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    std::uint32_t i = base + s * 2;
    m.AddTriangle(i, i + 1, i + 3);
    m.AddTriangle(i, i + 3, i + 2);
  }
}

// A flat annulus (or disc when inner is 0) at height y facing up or down.
void AddAnnulus(MeshData& m, float inner, float outer, float y, int segments, bool up) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
  for (int s = 0; s <= segments; ++s) {
    float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
    vec3 in = OnCircle(inner, angle, y), out = OnCircle(outer, angle, y);
    // The texture is laid flat over x and z, one repeat per unit: radius 0.5 spans 0 to 1, and
    // larger radii go outside that range.
    m.AddVertex(in, normal, {0.5f + in.x, 0.5f + in.z});
    m.AddVertex(out, normal, {0.5f + out.x, 0.5f + out.z});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    std::uint32_t i = base + s * 2;
    m.AddTriangle(i, i + 1, i + 3);
    // With inner 0, i and i + 2 are the same point, so this triangle has no area and the first one
    // alone fills the segment.
    m.AddTriangle(i, i + 3, i + 2);
  }
}

}  // namespace

MeshData Box(const vec3& size) {
  MeshData m;
  vec3 h = size * 0.5f;
  const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      vec3 n = axes[axis] * sign;
      // The other two axes span the face. For size (2, 4, 6) and axis 0, c is (1, 0, 0) or (-1, 0,
      // 0), du (0, 2, 0) and dv (0, 0, 3). Both signs share du and dv, so opposite faces wind
      // opposite ways relative to their normals until OrientByNormals runs.
      vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      vec3 c = n * h;
      vec3 du = u * h, dv = v * h;
      AddQuad(m, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
    }
  }
  m.OrientByNormals();
  return m;
}

MeshData Quad(const vec2& size) {
  MeshData m;
  vec2 h = size * 0.5f;
  const vec3 normal(0, 0, -1);
  m.AddVertex({-h.x, h.y, 0}, normal, {0, 0});
  m.AddVertex({h.x, h.y, 0}, normal, {1, 0});
  m.AddVertex({h.x, -h.y, 0}, normal, {1, 1});
  m.AddVertex({-h.x, -h.y, 0}, normal, {0, 1});
  m.AddTriangle(0, 1, 2);
  m.AddTriangle(0, 2, 3);
  m.OrientByNormals();
  return m;
}

MeshData Cylinder(float radius, float height, int segments, bool caps) {
  MeshData m;
  // Clamped before the helpers are called, so wall and caps are cut at the same angles and their
  // edges meet.
  segments = std::max(segments, 3);
  AddWall(m, radius, -height / 2, height / 2, segments, false);
  if (caps) {
    AddAnnulus(m, 0.0f, radius, height / 2, segments, true);
    AddAnnulus(m, 0.0f, radius, -height / 2, segments, false);
  }
  m.OrientByNormals();
  return m;
}

MeshData Tube(float outerRadius, float innerRadius, float height, int segments) {
  MeshData m;
  segments = std::max(segments, 3);
  innerRadius = std::min(innerRadius, outerRadius);
  AddWall(m, outerRadius, -height / 2, height / 2, segments, false);
  AddWall(m, innerRadius, -height / 2, height / 2, segments, true);
  // With equal radii the two walls coincide and the rims would have no area.
  if (innerRadius < outerRadius) {
    AddAnnulus(m, innerRadius, outerRadius, height / 2, segments, true);
    AddAnnulus(m, innerRadius, outerRadius, -height / 2, segments, false);
  }
  m.OrientByNormals();
  return m;
}

MeshData Ring(float radius, float thickness, int segments, int sides) {
  MeshData m;
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  for (int s = 0; s <= segments; ++s) {
    float u = static_cast<float>(s) / static_cast<float>(segments);
    vec3 out = OnCircle(1.0f, u * kTau, 0.0f);
    for (int k = 0; k <= sides; ++k) {
      float v = static_cast<float>(k) / static_cast<float>(sides);
      float a = v * kTau;
      // `out` and +y span the cross-section: a = 0 is the outermost point, a quarter turn the top.
      // thickness is thus the tube's own radius: 0.5 and 0.1 reach from 0.4 to 0.6.
      vec3 normal = out * std::cos(a) + vec3(0, 1, 0) * std::sin(a);
      m.AddVertex(out * radius + normal * thickness, normal, {u, v});
    }
  }
  auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
      // i + row is the same place on the next cross-section. With 12 sides, s = 2 and k = 3, i is
      // 2 * 13 + 3 = 29 and that neighbour is 42.
      std::uint32_t i = s * row + k;
      m.AddTriangle(i, i + row, i + row + 1);
      m.AddTriangle(i, i + row + 1, i + 1);
    }
  }
  m.OrientByNormals();
  return m;
}

MeshData Sphere(float radius, int rings, int segments) {
  MeshData m;
  // The first and last rows each give up one triangle per segment, so a single ring would produce
  // none at all.
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float polar = v * kTau / 2;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      vec3 normal(std::sin(polar) * std::cos(u * kTau), std::cos(polar),
                  std::sin(polar) * std::sin(u * kTau));
      m.AddVertex(normal * radius, normal, {u, 1.0f - v});
    }
  }
  auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t i = r * row + s;
      // In the top row i and i + 1 both sit on the pole, as i + row and i + row + 1 do in the
      // bottom row. Triangles with such an edge have no area and are skipped; 12 rings of 24
      // segments leave 528.
      if (r != 0) m.AddTriangle(i, i + 1, i + row + 1);
      if (r + 1 != static_cast<std::uint32_t>(rings)) m.AddTriangle(i, i + row + 1, i + row);
    }
  }
  m.OrientByNormals();
  return m;
}

MeshData Cone(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(segments, 3);
  // A normal of 1 outward and radius / height up is at right angles to the slant (-radius,
  // height): -radius + radius = 0. height must not be zero.
  float slope = radius / height;
  for (int s = 0; s < segments; ++s) {
    float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    float am = (a0 + a1) / 2;
    auto sideNormal = [&](float a) { return glm::normalize(OnCircle(1.0f, a, slope)); };
    auto i = m.AddVertex(OnCircle(radius, a0, -height / 2), sideNormal(a0), {0, 0});
    m.AddVertex(OnCircle(radius, a1, -height / 2), sideNormal(a1), {1, 0});
    // No single normal fits the tip, so each segment has its own tip vertex with the normal
    // halfway between its base corners.
    m.AddVertex({0, height / 2, 0}, sideNormal(am), {0.5f, 1});
    m.AddTriangle(i, i + 1, i + 2);
  }
  AddAnnulus(m, 0.0f, radius, -height / 2, segments, false);
  m.OrientByNormals();
  return m;
}

MeshData Gear(float outerRadius, float rootRadius, int teeth, float thickness, float holeRadius) {
  MeshData m;
  teeth = std::max(teeth, 3);
  // The outline, four corners a tooth: root, tip, tip, root (tips a little narrower than gaps).
  std::vector<vec2> outline;
  for (int t = 0; t < teeth; ++t) {
    float a = kTau * static_cast<float>(t) / static_cast<float>(teeth);
    float step = kTau / static_cast<float>(teeth);
    // Each pair is a fraction of the tooth's step and a radius. With 12 teeth the step is 30
    // degrees, so the corners lie at 0, 3.6, 11.4 and 15 degrees, and the gap runs on to 30.
    const float corners[4][2] = {
        {0.0f, rootRadius}, {0.12f, outerRadius}, {0.38f, outerRadius}, {0.5f, rootRadius}};
    for (const auto& corner : corners) {
      float angle = a + corner[0] * step;
      outline.push_back({corner[1] * std::cos(angle), corner[1] * std::sin(angle)});
    }
  }
  float y0 = -thickness / 2, y1 = thickness / 2;
  std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The modulo closes the outline, joining the last tooth's final corner to the first tooth. The
    // second component of these points is z.
    vec2 p = outline[i], q = outline[(i + 1) % n];
    // Faces: each outline edge joined to the matching stretch of the hole circle.
    auto hole = [&](vec2 point) { return glm::normalize(point) * holeRadius; };
    for (float y : {y0, y1}) {
      vec3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
      vec2 hp = hole(p), hq = hole(q);
      AddQuad(m, {hp.x, y, hp.y}, {p.x, y, p.y}, {q.x, y, q.y}, {hq.x, y, hq.y}, normal);
    }
    // Outer side wall, flat per edge.
    vec2 edge = q - p;
    vec3 normal = glm::normalize(vec3(edge.y, 0, -edge.x));
    if (glm::dot(normal, vec3(p.x + q.x, 0, p.y + q.y)) < 0.0f) normal = -normal;
    AddQuad(m, {p.x, y0, p.y}, {q.x, y0, q.y}, {q.x, y1, q.y}, {p.x, y1, p.y}, normal);
  }
  AddWall(m, holeRadius, y0, y1, static_cast<int>(n), true);
  m.OrientByNormals();
  return m;
}

MeshData Gem(float radius, float height, int facets) {
  MeshData m;
  facets = std::max(facets, 3);
  float tableY = height * 0.3f, pointY = -height * 0.7f;
  float tableRadius = radius * 0.6f;
  vec3 inside(0.0f, (tableY + pointY) / 2, 0.0f);
  vec3 tableCentre(0.0f, tableY, 0.0f), point(0.0f, pointY, 0.0f);
  for (int f = 0; f < facets; ++f) {
    float a0 = kTau * static_cast<float>(f) / static_cast<float>(facets);
    float a1 = kTau * static_cast<float>(f + 1) / static_cast<float>(facets);
    // The table's corners sit half a facet round from the girdle's, as on a cut stone.
    float t0 = a0 - kTau / static_cast<float>(2 * facets), t1 = a0 + kTau / static_cast<float>(2 * facets);
    vec3 g0 = OnCircle(radius, a0, 0.0f), g1 = OnCircle(radius, a1, 0.0f);
    // Neighbouring facets compute the same table corner, which leaves no gaps: with 8 facets t1 of
    // the first is 22.5 degrees, and t0 of the second is 45 - 22.5.
    vec3 c0 = OnCircle(tableRadius, t0, tableY), c1 = OnCircle(tableRadius, t1, tableY);
    AddFacet(m, c0, c1, g0, inside);
    AddFacet(m, c1, g1, g0, inside);
    AddFacet(m, tableCentre, c0, c1, tableCentre - vec3(0, 1, 0));
    AddFacet(m, g0, g1, point, inside);
  }
  m.OrientByNormals();
  return m;
}

MeshData Merge(std::initializer_list<Part> parts) {
  MeshData out;
  for (const Part& part : parts) out.Append(part.data, part.transform);
  return out;
}

MeshPtr SharedMesh(std::string_view key, const std::function<MeshData()>& build) {
  static std::map<std::string, MeshPtr, std::less<>> cache;
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // The key alone decides: a later call with a known key gets the first mesh and its `build` is
  // not run. If `build` throws, nothing is stored and the next call tries again.
  MeshPtr mesh = MakeMesh(std::string(key), build());
  cache.emplace(std::string(key), mesh);
  return mesh;
}

}  // namespace engine::shapes
