#pragma once
// Meshes: triangle lists with normals and texture coordinates, built once (usually by the procedural
// shapes in Meshes.h) and shared by every renderer that draws them. A Mesh never changes after it is
// built, so the renderer uploads it to the GPU once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
  vec3 position{0.0f};
  vec3 normal{0.0f, 1.0f, 0.0f};
  vec2 uv{0.0f};
};

// Geometry being put together: shapes are made as MeshData, combined with Append, then frozen
// into a Mesh.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  // Adds `other` moved by `transform` (normals follow, also under non-uniform scale).
  MeshData& Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
  // A copy moved by `transform`.
  MeshData Transformed(const glm::mat4& transform) const;
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }
  std::uint32_t AddVertex(const vec3& position, const vec3& normal, const vec2& uv = vec2(0.0f));
  // Turns every triangle so that it faces along its vertices' normals: the renderer culls the
  // triangles wound the other way, so a shape only needs correct normals.
  void OrientByNormals();
};

class Mesh {
 public:
  Mesh(std::string name, MeshData data);

  const std::string& Name() const { return name_; }
  const std::vector<Vertex>& Vertices() const { return data_.vertices; }
  const std::vector<std::uint32_t>& Indices() const { return data_.indices; }
  std::size_t TriangleCount() const { return data_.indices.size() / 3; }
  const vec3& BoundsMin() const { return boundsMin_; }
  const vec3& BoundsMax() const { return boundsMax_; }
  // A sphere around every vertex (the renderer skips instances whose sphere is out of view).
  vec3 BoundingCentre() const { return (boundsMin_ + boundsMax_) * 0.5f; }
  float BoundingRadius() const { return boundingRadius_; }
  // Unique for the run of the program: the renderer keys its GPU copies by it.
  std::uint64_t Id() const { return id_; }

 private:
  std::string name_;
  MeshData data_;
  vec3 boundsMin_{0.0f};
  vec3 boundsMax_{0.0f};
  float boundingRadius_ = 0.0f;
  std::uint64_t id_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

MeshPtr MakeMesh(std::string name, MeshData data);

}  // namespace engine
