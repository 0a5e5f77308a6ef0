#pragma once
// Procedural shapes. Each is centred on the origin with its axis along +y, has outward normals and
// texture coordinates, and comes as MeshData so that game code can combine several (Merge) before
// freezing the result into a shared Mesh (MakeMesh, or SharedMesh to build a shape only once).

#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine::shapes {

MeshData Box(const vec3& size = vec3(1.0f));
// A rectangle in the x-y plane facing -z (towards a camera looking along +z); uv (0, 0) at the
// top left corner (-x, +y), so a texture shows upright; for sprites and the user interface.
MeshData Quad(const vec2& size = vec2(1.0f));
// A closed cylinder, or without its end caps when `caps` is false.
MeshData Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24, bool caps = true);
// A pipe: outer and inner walls; with innerRadius < outerRadius the two rims close the wall between.
// The ends are open.
MeshData Tube(float outerRadius = 0.5f, float innerRadius = 0.45f, float height = 1.0f, int segments = 32);
// A ring (torus) lying in the x-z plane.
MeshData Ring(float radius = 0.5f, float thickness = 0.1f, int segments = 32, int sides = 12);
MeshData Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
// Base at -height/2, tip at +height/2.
MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// A flat gear lying in the x-z plane: `teeth` teeth between rootRadius and outerRadius, with a hole.
MeshData Gear(float outerRadius = 0.5f, float rootRadius = 0.4f, int teeth = 12, float thickness = 0.15f,
              float holeRadius = 0.15f);
// A low-poly cut gem (flat facets): table on top, girdle at y = 0, point below.
MeshData Gem(float radius = 0.5f, float height = 0.8f, int facets = 8);

// Combines parts, each moved by its transform.
struct Part {
  const MeshData& data;
  glm::mat4 transform{1.0f};
};
MeshData Merge(std::initializer_list<Part> parts);

// The mesh stored under `key`, built by `build` on first use and shared afterwards.
MeshPtr SharedMesh(std::string_view key, const std::function<MeshData()>& build);

}  // namespace engine::shapes
