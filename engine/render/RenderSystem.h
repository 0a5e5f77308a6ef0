#pragma once
// The render system: phase 7 of the frame (see Component.h). It draws an ordered list of passes:
// the world (main camera: every live mesh renderer and particle, opaque before transparent, with
// the sky between them filling what the opaque ones leave, or a clear colour) at kWorldPass, then whatever other parts of the engine add, such as the
// user-interface canvas at kCanvasPass and overlays at kOverlayPass.
//
// Draws are batched: everything in a pass that shares mesh and material goes to the GPU in one
// instanced call. The GL renderer needs a current context (Window opens one); the null renderer
// runs the same gathering, batching and statistics without GL.

#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Backend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

struct RenderStats {
  int drawCalls = 0;        // instanced draws and the sky, last frame
  long long triangles = 0;  // triangles submitted, last frame
  int instances = 0;        // objects and particles drawn, last frame
  int culled = 0;           // renderers skipped as out of view, last frame
  double frameMs = 0.0;     // time from the previous frame's render to this one's
  double renderMs = 0.0;    // time spent in Render (gather, sort, submit)
  double worldMs = 0.0;     // of which the world pass (below kCanvasPass)
  double canvasMs = 0.0;    // the canvas passes (kCanvasPass up to kOverlayPass)
  double overlayMs = 0.0;   // and the overlays
  BackendUploads uploads;   // what the last frame handed the GPU beyond its draws
  long long coveredPixels = 0;  // the last frame's RenderContext::Cover rectangle, in pixels
  long long frames = 0;     // frames rendered so far
  // Distinct draw states (DrawStateIndex, the sky and a cover) drawn since the renderer started, the
  // warm-up's included. Once it has run this stays at kDrawStates: no later frame meets a state
  // that a driver would build code for then.
  int drawStates = 0;
};

// The pipeline states a draw can ask for: shader family (gradient, or unlit for every other mesh
// material), blending, culling and its winding, a clip rectangle, and for unlit ones no texture or
// one whose width and height each are or are not a power of two. A software GL driver (llvmpipe)
// builds machine code for each the first time it is drawn with it, which takes milliseconds; the
// renderer draws every one of them once, in its second frame (WarmUp). 0 <= index < 160.
int DrawStateIndex(const Material& material, bool clipped, bool mirrored);
// The mesh states above that can occur (12 gradient, 60 unlit), the sky and a cover (the driver
// clears part of the depth buffer with code of its own).
inline constexpr int kDrawStates = 74;

// The drawing a pass can do. Draw calls queue; Flush (or the end of the pass) batches and submits.
class RenderContext {
 public:
  glm::ivec2 ViewportSize() const { return viewport_; }
  float Aspect() const { return viewport_.y > 0 ? static_cast<float>(viewport_.x) / viewport_.y : 1.0f; }
  void SetView(const glm::mat4& view, const glm::mat4& projection, const vec3& cameraPosition);
  // Sets up the view of a camera (the aspect follows the viewport).
  void SetCamera(const Camera& camera);
  // A screen-space view for the canvas and overlays: pixels from the bottom left corner, x right,
  // y up (as in the world, so a shapes::Quad shows its texture upright), z from -1 (near) to 1.
  // Surfaces facing -z face the viewer. A layout measured from the top converts with y = height - y.
  void SetPixelView();
  void Clear(const vec4& color);
  void ClearDepth();
  // The sky fills the pixels that the opaque draws queued with it leave: it is drawn at the far
  // plane after them and before the transparent ones, when they are flushed (or at once when none
  // are queued), so that a software rasteriser shades only what shows of it.
  void DrawSky(const Material& sky);
  // The mesh and material must outlive the pass (renderers and assets hold them).
  void Draw(const Mesh& mesh, const Material& material, const glm::mat4& model,
            const vec4& tint = vec4(1.0f));
  // True when the mesh at `model` may show in the current view (its bounding sphere is not wholly
  // outside the view volume).
  bool InView(const Mesh& mesh, const glm::mat4& model) const;
  // Pixels outside the rectangle (x, y of its bottom left corner in pixels from the bottom left of
  // the view, width, height) are left alone until ClearClip; for scrolling lists.
  void SetClip(const glm::ivec4& rect);
  void ClearClip();
  // A rectangle (pixels, as SetClip's) that a later pass of this frame paints over with opaque
  // colour: nothing drawn there before can show, so the depth there is kept nearest (from now and
  // after every clear, until Uncover or the frame's end) and a software rasteriser skips shading
  // what the passes in between draw under it.
  void Cover(const glm::ivec4& rect);
  void Uncover();
  void Flush();

 private:
  friend class RenderSystem;
  struct Item {
    const Mesh* mesh;
    const Material* material;
    InstanceData instance;
  };
  struct SortEntry {
    std::uint64_t key;
    std::uint32_t index;
    bool operator<(const SortEntry& other) const { return key < other.key; }
  };

  void NoteState(int index);
  void SubmitSky();
  void ApplyCover();

  RenderBackend* backend_ = nullptr;
  RenderStats* stats_ = nullptr;
  bool clipped_ = false;
  glm::ivec4 clip_{0, 0, -1, -1};
  glm::ivec4 cover_{0, 0, -1, -1};  // a width below 0: none
  std::bitset<162> statesDrawn_;  // a bit per DrawStateIndex, then the sky's and a cover's
  glm::ivec2 viewport_{0};
  ViewUniforms view_;
  vec4 planes_[6] = {};  // of the view volume, pointing inwards (all zero: everything in view)
  const Material* sky_ = nullptr;  // drawn at the next flush, after its opaque draws
  std::vector<Item> items_;
  std::vector<SortEntry> order_;
  std::vector<InstanceData> instances_;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual void Draw(RenderContext& context) = 0;
};

class RenderSystem : public FrameSystem {
 public:
  static constexpr int kWorldPass = 0;
  static constexpr int kCanvasPass = 100;
  static constexpr int kOverlayPass = 200;
  // Where render systems go in the runtime's list: after input, physics and the others.
  static constexpr int kSystemOrder = 1000;

  explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;
  static std::unique_ptr<RenderSystem> CreateNull();
  // Needs a current GL context; null and a message naming what failed otherwise.
  static std::unique_ptr<RenderSystem> CreateGl(std::string& error);

  bool DrawsPixels() const { return backend_->DrawsPixels(); }
  void SetViewportSize(glm::ivec2 size) { viewport_ = size; }
  glm::ivec2 ViewportSize() const { return viewport_; }

  // Passes draw in ascending order, then in the order added. The world pass is built in.
  void AddPass(RenderPass& pass, int order);
  void RemovePass(RenderPass& pass);

  void Render() override;
  // Draws one frame outside the runtime's loop (tools, tests).
  void RenderFrame() { Render(); }

  const RenderStats& Stats() const { return stats_; }
  // The last frame drawn, RGBA8 top row first; false under the null renderer.
  bool ReadPixels(glm::ivec2& size, std::vector<std::uint8_t>& rgba);
  // Writes the last frame as PNG. Logs why and returns false when there is no frame or the file
  // cannot be written (every write is checked: a full disk is a failure).
  bool Screenshot(const std::string& path);
  void Finish() { backend_->Finish(); }

 private:
  class WorldPass;
  struct PassEntry {
    RenderPass* pass;
    int order;
  };

  // Draws every draw state once into a pixel of the frame that its passes then draw over (each
  // frame starts with a full clear or the sky), so the first frame of play builds none. It runs
  // in the second frame: the first one reaches the screen as soon as it can.
  void WarmUp();

  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<WorldPass> worldPass_;
  std::vector<PassEntry> passes_;
  RenderContext context_;
  RenderStats stats_;
  glm::ivec2 viewport_{540, 960};
  std::chrono::steady_clock::time_point lastFrame_{};
};

// Writes RGBA8 pixels (top row first) to `path` as PNG. Empty, or why not ("No space left on
// device"); a file that could not be written whole is removed.
std::string WritePngFile(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
