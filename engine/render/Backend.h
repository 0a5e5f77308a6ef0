#pragma once
// What the render system asks of a graphics backend: the GL one (GlBackend.cpp, the only file that
// talks to GL) or the null one, which draws nothing so that tests and tools run without GL. The
// render system does the gathering, batching and counting itself, so both backends report the
// same statistics for the same scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

struct InstanceData {
  glm::mat4 model;
  vec4 tint;
};

struct ViewUniforms {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  vec3 cameraPosition{0.0f};
  float time = 0.0f;
  // The projection mirrors the picture (a y-down pixel view): the culled side swaps with it.
  bool mirrored = false;
};

// Pixels and meshes copied to the GPU in a frame.
struct BackendUploads {
  int textures = 0;              // textures made or changed
  long long textureBytes = 0;
  int meshes = 0;                // meshes seen the first time (or again after being let go)
  double milliseconds = 0.0;     // wall time spent handing them over
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool DrawsPixels() const = 0;
  virtual void BeginFrame(glm::ivec2 viewport) = 0;
  virtual void Clear(const vec4& color, bool colorToo) = 0;
  virtual void DrawSky(const Material& sky, const ViewUniforms& view) = 0;
  // `count` instances of the mesh, read during the call.
  virtual void DrawBatch(const Mesh& mesh, const Material& material, const InstanceData* instances,
                         std::size_t count, const ViewUniforms& view) = 0;
  // A clip rectangle (x, y, width, height) in pixels from the bottom left; a width below 0
  // switches clipping off.
  virtual void SetClip(const glm::ivec4& rect) = 0;
  // Sets the depth inside the rectangle (pixels from the bottom left) to the nearest, so that what
  // is drawn there next fails the depth test unshaded; the clip is the caller's to set again.
  virtual void CoverDepth(const glm::ivec4& /*rect*/) {}
  // The frame drawn so far, RGBA8, top row first. False when there are no pixels to read.
  virtual bool ReadPixels(glm::ivec2& size, std::vector<std::uint8_t>& rgba) = 0;
  // Waits until the GPU has finished the frame (benchmarks; screenshots read after it anyway).
  virtual void Finish() {}
  // What was uploaded since the last call.
  virtual BackendUploads TakeUploads() { return {}; }
};

std::unique_ptr<RenderBackend> CreateNullBackend();
// Needs a current GL 3.3 core context. Returns null and fills `error` when a shader fails to build.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error);

// "shader 'gradient' (fragment), line 12: error: ... \n  12 | <source line>" for each line of a GL
// info log that names a line; the log as it is otherwise.
std::string DescribeShaderLog(std::string_view shader, std::string_view stage, std::string_view source,
                              std::string_view log);

}  // namespace engine
