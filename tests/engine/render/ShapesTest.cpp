// The procedural shapes: closed where they should be, facing outwards, and combinable.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Meshes.h"

namespace {

using engine::MeshData;
using engine::vec3;
namespace shapes = engine::shapes;

// One row of the shape table. The mesh is held as a function, so it is built inside the test's
// loop and not while the table is set up before main.
struct Shape {
  std::string name;
  std::function<MeshData()> build;
  bool convex;  // every face looks away from the centre
};

// The hollow shapes are marked not convex because their inner walls rightly look towards the
// centre, which would fail the outward check that convex shapes get.
const Shape kShapes[] = {
    {"box", [] { return shapes::Box(vec3(1, 2, 3)); }, true},
    {"quad", [] { return shapes::Quad(); }, false},
    {"cylinder", [] { return shapes::Cylinder(0.5f, 2.0f, 16); }, true},
    {"tube", [] { return shapes::Tube(0.5f, 0.4f, 1.0f, 16); }, false},
    {"open tube", [] { return shapes::Tube(0.5f, 0.5f, 1.0f, 16); }, false},
    {"ring", [] { return shapes::Ring(0.5f, 0.1f, 16, 8); }, false},
    {"sphere", [] { return shapes::Sphere(0.5f, 8, 12); }, true},
    {"cone", [] { return shapes::Cone(0.5f, 1.0f, 12); }, true},
    {"gear", [] { return shapes::Gear(); }, false},
    {"gem", [] { return shapes::Gem(0.5f, 0.8f, 8); }, true},
};

// Signed volume by the divergence theorem: positive when every triangle faces outwards.
float SignedVolume(const MeshData& m) {
  float volume = 0.0f;
  // The bound i + 2 skips an incomplete last triangle, and an empty mesh gives 0.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const vec3& a = m.vertices[m.indices[i]].position;
    const vec3& b = m.vertices[m.indices[i + 1]].position;
    const vec3& c = m.vertices[m.indices[i + 2]].position;
    // A triangle and the origin span a tetrahedron of signed volume a·(b×c)/6. With the unit x, y
    // and z vectors as a, b and c that is 1/6, and swapping b and c gives -1/6, so one reversed
    // face lowers the sum.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return volume;
}

TEST(Shapes, HaveUnitNormalsValidIndicesAndFaceOutwards) {
  for (const Shape& shape : kShapes) {
    MeshData m = shape.build();
    ASSERT_FALSE(m.indices.empty()) << shape.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << shape.name;
    // Asserted before any position is looked up, since the loops below index the vertices without
    // a check.
    for (std::uint32_t index : m.indices) ASSERT_LT(index, m.vertices.size()) << shape.name;
    for (const engine::Vertex& v : m.vertices) {
      ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << shape.name;
    }
    if (!shape.convex) continue;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const vec3& a = m.vertices[m.indices[i]].position;
      const vec3& b = m.vertices[m.indices[i + 1]].position;
      const vec3& c = m.vertices[m.indices[i + 2]].position;
      vec3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-7f) continue;  // the sphere's poles
      // The triangle's centroid stands in for the outward direction. That holds only for a convex
      // shape with the origin inside it.
      ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << shape.name << ", triangle " << i / 3;
    }
  }
}

TEST(Shapes, EncloseTheVolumeTheyShouldAndAreBuiltAroundTheirAxis) {
  struct Case {
    const char* name;
    MeshData mesh;
    float volume;
    float tolerance;
  };
  const float pi = 3.14159265f;
  // The expected volumes are those of the smooth shapes, and the tolerance covers the flat facets.
  // A 64-sided prism inscribed in the cylinder holds about 1.568 against the exact 1.571, well
  // within 0.01. The ring is a torus, 2π²Rr² with R = 0.5 and r = 0.1, about 0.0987.
  const Case cases[] = {
      {"box", shapes::Box(vec3(1, 2, 3)), 6.0f, 1e-4f},
      {"cylinder", shapes::Cylinder(0.5f, 2.0f, 64), pi * 0.25f * 2.0f, 0.01f},
      {"sphere", shapes::Sphere(0.5f, 32, 64), 4.0f / 3.0f * pi * 0.125f, 0.01f},
      {"ring", shapes::Ring(0.5f, 0.1f, 64, 32), 2 * pi * pi * 0.5f * 0.01f, 0.003f},
      {"tube wall", shapes::Tube(0.5f, 0.4f, 1.0f, 64), pi * (0.25f - 0.16f), 0.005f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SignedVolume(c.mesh), c.volume, c.tolerance) << c.name;
  engine::MeshPtr cone = engine::MakeMesh("cone", shapes::Cone(0.5f, 1.0f));
  // A cone of height 1 reaches from -0.5 to 0.5, so the origin is halfway up and not at its base.
  EXPECT_FLOAT_EQ(cone->BoundsMin().y, -0.5f);
  EXPECT_FLOAT_EQ(cone->BoundsMax().y, 0.5f);
}

TEST(Shapes, MergeMovesEachPartAndKeepsMirroredPartsFacingOutwards) {
  MeshData box = shapes::Box();
  // Scaling x by -2 mirrors the second box, which reverses the winding of its triangles unless
  // Merge turns them back. Left reversed, it would count as -2 and the total volume would be -1
  // instead of 3.
  MeshData merged = shapes::Merge({{box, glm::translate(glm::mat4(1.0f), vec3(5, 0, 0))},
                                   {box, glm::scale(glm::mat4(1.0f), vec3(-2, 1, 1))}});
  EXPECT_EQ(merged.vertices.size(), 2 * box.vertices.size());
  EXPECT_EQ(merged.indices.size(), 2 * box.indices.size());
  engine::MeshPtr mesh = engine::MakeMesh("merged", merged);
  EXPECT_FLOAT_EQ(mesh->BoundsMax().x, 5.5f);
  EXPECT_FLOAT_EQ(mesh->BoundsMin().x, -1.0f);
  EXPECT_NEAR(SignedVolume(merged), 1.0f + 2.0f, 1e-4f) << "the mirrored box must not turn inside out";
  // The second part's vertices follow the first's. Its box still surrounds the origin, so a
  // position also serves as an outward direction; the box moved to x = 5 could not be checked this
  // way.
  for (std::size_t i = box.vertices.size(); i < merged.vertices.size(); ++i) {
    const engine::Vertex& v = merged.vertices[i];
    EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "normals of the mirrored part point out";
  }
}

// The name is the key: the second call returns the same mesh without running its builder.
TEST(Shapes, ASharedMeshIsBuiltOnce) {
  int builds = 0;
  auto build = [&] {
    ++builds;
    return shapes::Box();
  };
  engine::MeshPtr first = shapes::SharedMesh("test/shared-box", build);
  engine::MeshPtr second = shapes::SharedMesh("test/shared-box", build);
  EXPECT_EQ(first, second);
  EXPECT_EQ(builds, 1);
}

}  // namespace
