/*
 * Builds triangle geometry and freezes it into meshes with bounds and an id. MeshData is the
 * editable stage, where the work is keeping indices, normals and winding in step as shapes are
 * moved and joined. The Mesh constructor then takes the data over and measures it once, so winding
 * must be right before that.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

std::uint32_t MeshData::AddVertex(const vec3& position, const vec3& normal, const vec2& uv) {
  vertices.push_back({position, normal, uv});
  return static_cast<std::uint32_t>(vertices.size() - 1);
}

MeshData& MeshData::Append(const MeshData& other, const glm::mat4& transform) {
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 halves
  // a normal's x, so (0.71, 0.71, 0) becomes (0.45, 0.89, 0) once normalised.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const Vertex& v : other.vertices) {
    vec3 normal = normalMatrix * v.normal;
    float length = glm::length(normal);
    vertices.push_back(
        {vec3(transform * vec4(v.position, 1.0f)), length > 0.0f ? normal / length : v.normal, v.uv});
  }
  indices.reserve(indices.size() + other.indices.size());
  // Indices count from the other mesh's first vertex: with 4 vertices already here, its index 2
  // becomes 6.
  for (std::uint32_t index : other.indices) indices.push_back(base + index);
  // A mirroring transform turns every triangle inside out; put them back.
  if (glm::determinant(glm::mat3(transform)) < 0.0f) {
    // Starts at the first appended index, so triangles that were here before keep their winding.
    for (std::size_t i = indices.size() - other.indices.size(); i + 2 < indices.size(); i += 3) {
      std::swap(indices[i + 1], indices[i + 2]);
    }
  }
  return *this;
}

MeshData MeshData::Transformed(const glm::mat4& transform) const {
  MeshData out;
  out.Append(*this, transform);
  return out;
}

void MeshData::OrientByNormals() {
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vertex& a = vertices[indices[i]];
    const Vertex& b = vertices[indices[i + 1]];
    const Vertex& c = vertices[indices[i + 2]];
    // World space is left-handed: a triangle faces the way cross(b - a, c - a) points, i.e. it is
    // wound clockwise when seen from its front.
    vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Corners (0,0,0), (1,0,0), (0,1,0) face +z; with normals along -z the dot product is -3, so
    // two corners swap. A triangle without area gives 0 and stays.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(indices[i + 1], indices[i + 2]);
  }
}

Mesh::Mesh(std::string name, MeshData data)
    : name_(std::move(name)), data_(std::move(data)), id_(nextMeshId++) {
  assert(data_.indices.size() % 3 == 0 && "Mesh: indices must come three per triangle");
  // Without vertices the bounds and the radius stay 0.
  if (!data_.vertices.empty()) {
    boundsMin_ = boundsMax_ = data_.vertices.front().position;
    for (const Vertex& v : data_.vertices) {
      boundsMin_ = glm::min(boundsMin_, v.position);
      boundsMax_ = glm::max(boundsMax_, v.position);
    }
    // The radius is measured from the box's centre, the point BoundingCentre returns; the two must
    // stay the same formula.
    vec3 centre = (boundsMin_ + boundsMax_) * 0.5f;
    for (const Vertex& v : data_.vertices)
      boundingRadius_ = std::max(boundingRadius_, glm::length(v.position - centre));
  }
}

MeshPtr MakeMesh(std::string name, MeshData data) {
  return std::make_shared<const Mesh>(std::move(name), std::move(data));
}

}  // namespace engine
