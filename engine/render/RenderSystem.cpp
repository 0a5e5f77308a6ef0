/*
 * Turns a frame into backend calls. Render runs the passes in order, and each pass draws through
 * the shared RenderContext, which only queues items; Flush sorts them, joins equal mesh and
 * material pairs into instanced batches and sends them on. Whatever changes the view, the clip or
 * the buffers flushes first, so queued items are drawn under the state they were queued in. The
 * world pass draws the main camera's view, and the null backend lets all of this run without
 * output.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Registry.h"

namespace engine {

// --- the context passes draw through --------------------------------------------------------------

void RenderContext::SetView(const glm::mat4& view, const glm::mat4& projection, const vec3& cameraPosition) {
  Flush();
  view_.view = view;
  view_.projection = projection;
  view_.viewProjection = projection * view;
  view_.cameraPosition = cameraPosition;
  // A negative determinant means the view flips handedness, which turns clockwise faces
  // anticlockwise. Swapping left and right in an orthographic projection does this, as it negates
  // the x scale alone.
  view_.mirrored = glm::determinant(glm::mat3(view_.viewProjection)) < 0.0f;
  // The planes of the view volume from the rows of the view-projection matrix.
  const glm::mat4 m = glm::transpose(view_.viewProjection);
  // A visible point has -w <= x, y, z <= w in clip space, so w + x >= 0 is one plane, w - x >= 0
  // the next, and so on. Dividing by the normal's length makes the plane test a true distance,
  // which InView compares with a radius.
  const vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) planes_[i] = planes[i] / glm::length(vec3(planes[i]));
}

bool RenderContext::InView(const Mesh& mesh, const glm::mat4& model) const {
  vec3 centre(model * vec4(mesh.BoundingCentre(), 1.0f));
  // The largest axis scale keeps the sphere big enough under uneven scaling: scales 1, 2 and 3
  // with radius 0.5 give 1.5. The test may keep a mesh that is just out of view.
  float scale =
      std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
  float radius = mesh.BoundingRadius() * scale;
  for (const vec4& plane : planes_) {
    if (glm::dot(vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

void RenderContext::SetClip(const glm::ivec4& rect) {
  Flush();
  backend_->SetClip(rect);
  clipped_ = rect.z >= 0;
  clip_ = rect;
}

void RenderContext::ClearClip() {
  Flush();
  backend_->SetClip(glm::ivec4(0, 0, -1, -1));
  clipped_ = false;
  clip_ = glm::ivec4(0, 0, -1, -1);
}

int DrawStateIndex(const Material& material, bool clipped, bool mirrored) {
  // The backend draws a sky material given as a mesh material with the unlit shader.
  const bool unlit = material.Family() != ShaderFamily::Gradient;
  int texture = 0;
  if (const TexturePtr& t = material.GetTexture(); unlit && t) {
    auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    texture = 1 + (powerOfTwo(t->Width()) ? 0 : 1) + (powerOfTwo(t->Height()) ? 0 : 2);
  }
  // The low five bits are flags and the texture case, 0 to 4, sits above them, so the highest
  // index is 31 + 4 * 32 = 159; 160 and 161 are left for the sky and the cover. A transparent,
  // culled, unlit material with a 3 by 1 texture, unclipped and not mirrored, gives 1 + 2 + 2 * 32
  // = 67.
  return (unlit ? 1 : 0) | (material.transparent ? 2 : 0) | (material.doubleSided ? 4 : 0) | (clipped ? 8 : 0) |
         // The winding matters only where faces are culled.
         (mirrored && !material.doubleSided ? 16 : 0) | texture * 32;
}

void RenderContext::NoteState(int index) {
  // A state counts once, when first met, so drawStates grows over the run and Render does not
  // reset it.
  if (statesDrawn_.test(static_cast<std::size_t>(index))) return;
  statesDrawn_.set(static_cast<std::size_t>(index));
  ++stats_->drawStates;
}

void RenderContext::SetCamera(const Camera& camera) {
  SetView(camera.ViewMatrix(), camera.ProjectionMatrix(Aspect()), camera.GetTransform().Position());
}

void RenderContext::SetPixelView() {
  SetView(glm::mat4(1.0f),
          glm::orthoLH_NO(0.0f, static_cast<float>(viewport_.x), 0.0f, static_cast<float>(viewport_.y), -1.0f,
                          1.0f),
          vec3(0.0f));
}

void RenderContext::Clear(const vec4& color) {
  Flush();
  backend_->Clear(color, true);
  // The clear has wiped the depth that the cover had written, so an active cover is put back.
  ApplyCover();
}

void RenderContext::ClearDepth() {
  Flush();
  backend_->Clear(vec4(0.0f), false);
  ApplyCover();
}

void RenderContext::Cover(const glm::ivec4& rect) {
  Flush();
  cover_ = rect;
  // Widening before the multiplication keeps a large rectangle from overflowing int.
  if (rect.z > 0 && rect.w > 0) stats_->coveredPixels = static_cast<long long>(rect.z) * rect.w;
  ApplyCover();
}

void RenderContext::Uncover() {
  // This only stops later clears from putting the cover back; depth already written stays until
  // the next clear.
  cover_ = glm::ivec4(0, 0, -1, -1);
}

void RenderContext::ApplyCover() {
  if (cover_.z <= 0 || cover_.w <= 0) return;
  NoteState(161);
  backend_->CoverDepth(cover_);
  // Sends the current clip again, so that the backend agrees with clip_ whatever CoverDepth did to
  // it.
  backend_->SetClip(clip_);
}

void RenderContext::DrawSky(const Material& sky) {
  Flush();
  // Only the address is kept, so the material must live until the next flush.
  sky_ = &sky;
  // What the sky goes behind is what is drawn after it until the next flush.
}

void RenderContext::SubmitSky() {
  if (!sky_) return;
  NoteState(160);
  backend_->DrawSky(*sky_, view_);
  ++stats_->drawCalls;
  ++stats_->triangles;
  sky_ = nullptr;
}

void RenderContext::Draw(const Mesh& mesh, const Material& material, const glm::mat4& model,
                         const vec4& tint) {
  // The mesh and material are held by pointer and must outlive the next Flush; the matrix and tint
  // are copied.
  items_.push_back({&mesh, &material, {model, tint}});
}

void RenderContext::Flush() {
  if (items_.empty()) {
    SubmitSky();
    return;
  }
  order_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    // Material 3 with mesh 7 gives 0x300000007. Cutting the material id to 24 bits keeps the top
    // bit clear for opaque items. Ids that collide after the cut do no harm to the batches, which
    // are split by comparing pointers.
    std::uint64_t pair = ((item.material->Id() & 0xffffffu) << 32) | (item.mesh->Id() & 0xffffffffu);
    std::uint64_t key;
    if (!item.material->transparent) {
      key = pair;  // opaque: grouped by material, then mesh
    } else {
      // Transparent: far to near, so each blends over what lies behind it.
      vec3 position(item.instance.model[3]);
      float distance = glm::length(position - view_.cameraPosition);
      auto quantised = static_cast<std::uint64_t>(std::clamp(distance * 1024.0f, 0.0f, 2147483647.0f));
      // Subtracting makes farther items sort first: distance 10 becomes 10240 and distance 2
      // becomes 2048, so the former gets the smaller key. The low half mixes both ids, which
      // brings items of one pair together when their distances are equal.
      key = (1ull << 63) | ((0x7fffffffull - quantised) << 32) | ((pair & 0xffffffffu) ^ (pair >> 32));
    }
    order_.push_back({key, static_cast<std::uint32_t>(i)});
  }
  std::sort(order_.begin(), order_.end());

  // Copied in sorted order, so that each batch is one unbroken slice of the array.
  instances_.resize(order_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) instances_[k] = items_[order_[k].index].instance;

  std::size_t start = 0;
  // k goes one past the end to close the last batch. For the sorted pairs A A B, k = 2 draws two
  // instances from 0, and k = 3 draws one from 2.
  for (std::size_t k = 1; k <= order_.size(); ++k) {
    const Item& first = items_[order_[start].index];
    // Opaque batches sort first (the key's top bit is clear): the sky goes after the last of them.
    if (order_[start].key >> 63) SubmitSky();
    if (k < order_.size()) {
      const Item& next = items_[order_[k].index];
      if (next.mesh == first.mesh && next.material == first.material) continue;
    }
    std::size_t count = k - start;
    NoteState(DrawStateIndex(*first.material, clipped_, view_.mirrored));
    backend_->DrawBatch(*first.mesh, *first.material, instances_.data() + start, count, view_);
    ++stats_->drawCalls;
    stats_->triangles += static_cast<long long>(first.mesh->TriangleCount() * count);
    stats_->instances += static_cast<int>(count);
    start = k;
  }
  // Reached with the sky still waiting when no batch was transparent; otherwise it has been drawn
  // and this does nothing.
  SubmitSky();
  items_.clear();
}

// --- the world: main camera, renderers, particles -------------------------------------------------

class RenderSystem::WorldPass : public RenderPass {
 public:
  void Draw(RenderContext& context) override {
    Camera* camera = Camera::Main();
    if (!camera) {
      if (!warned_) Log::Warning("Render: no camera is live; the world is not drawn");
      warned_ = true;
      context.Clear(vec4(0.0f, 0.0f, 0.0f, 1.0f));
      return;
    }
    // Re-arms the warning, so it is logged once for each stretch without a camera, not every
    // frame.
    warned_ = false;
    // Must come before the loops, since InView tests against the planes that this sets.
    context.SetCamera(*camera);
    if (camera->sky && camera->sky->Family() == ShaderFamily::Sky) {
      // Every pixel gets the sky or the world, so the colour the clear leaves never shows; a
      // clear of both buffers lets a tiling rasteriser skip reading the last frame's pixels.
      context.Clear(vec4(0.0f, 0.0f, 0.0f, 1.0f));
      context.DrawSky(*camera->sky);
    } else {
      context.Clear(camera->clearColor);
    }
    RenderRegistry& registry = RenderRegistry::Get();
    for (const MeshRenderer* renderer : registry.renderers.Items()) {
      if (!renderer->mesh || !renderer->material) continue;
      glm::mat4 model = renderer->GetTransform().LocalToWorld();
      if (!context.InView(*renderer->mesh, model)) {
        ++context.stats_->culled;
        continue;
      }
      context.Draw(*renderer->mesh, *renderer->material, model, renderer->tint);
    }
    for (const ParticleEmitter* emitter : registry.emitters.Items()) {
      if (!emitter->mesh || !emitter->material) continue;
      // Particles skip the view test and are all queued.
      for (const ParticleEmitter::Particle& p : emitter->Particles()) {
        glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                          glm::scale(glm::mat4(1.0f), vec3(emitter->SizeOf(p)));
        context.Draw(*emitter->mesh, *emitter->material, model, emitter->ColorOf(p));
      }
    }
    context.Flush();
  }

 private:
  bool warned_ = false;
};

// --- the system ------------------------------------------------------------------------------------

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), worldPass_(std::make_unique<WorldPass>()) {
  assert(backend_ && "RenderSystem: pass a backend (CreateNullBackend or CreateGlBackend)");
  // The context borrows pointers to this object's own members, so the system must stay at its
  // address.
  context_.backend_ = backend_.get();
  context_.stats_ = &stats_;
  AddPass(*worldPass_, kWorldPass);
}

RenderSystem::~RenderSystem() = default;

std::unique_ptr<RenderSystem> RenderSystem::CreateNull() {
  return std::make_unique<RenderSystem>(CreateNullBackend());
}

std::unique_ptr<RenderSystem> RenderSystem::CreateGl(std::string& error) {
  std::unique_ptr<RenderBackend> backend = CreateGlBackend(error);
  // The constructor asserts on a null backend, so failure is returned from here.
  if (!backend) return nullptr;
  return std::make_unique<RenderSystem>(std::move(backend));
}

void RenderSystem::AddPass(RenderPass& pass, int order) {
  // upper_bound places a pass after those of equal order, so ties run in the order they were
  // added. Only a pointer is stored: a pass must be removed before it is destroyed.
  auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                             [](int o, const PassEntry& entry) { return o < entry.order; });
  passes_.insert(at, {&pass, order});
}

void RenderSystem::RemovePass(RenderPass& pass) {
  std::erase_if(passes_, [&](const PassEntry& entry) { return entry.pass == &pass; });
}

void RenderSystem::Render() {
  auto begin = std::chrono::steady_clock::now();
  // The first frame has no earlier start time to measure from.
  if (stats_.frames > 0)
    stats_.frameMs = std::chrono::duration<double, std::milli>(begin - lastFrame_).count();
  lastFrame_ = begin;
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  stats_.instances = 0;
  stats_.culled = 0;

  context_.viewport_ = viewport_;
  // A cover lasts for one frame; otherwise this frame's clears would put the last one back.
  context_.Uncover();
  stats_.coveredPixels = 0;
  context_.view_.time = Runtime::Exists() ? static_cast<float>(Time::TimeSinceStart()) : 0.0f;
  backend_->BeginFrame(viewport_);
  // frames is raised at the end, so this is the second call. `mark` is taken afterwards, which
  // keeps the warm-up out of worldMs, though renderMs includes it.
  if (stats_.frames == 1) WarmUp();
  stats_.worldMs = stats_.canvasMs = stats_.overlayMs = 0.0;
  auto mark = std::chrono::steady_clock::now();
  // Index loop: a pass may add or remove passes for the next frame while it draws.
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    // Read before Draw, because the pass may change passes_ and entry i may then be another one.
    const int order = passes_[i].order;
    passes_[i].pass->Draw(context_);
    context_.Flush();
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    (order < kCanvasPass ? stats_.worldMs : order < kOverlayPass ? stats_.canvasMs : stats_.overlayMs) += ms;
  }
  stats_.uploads = backend_->TakeUploads();
  ++stats_.frames;
  stats_.renderMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void RenderSystem::WarmUp() {
  // Draws one pixel in each state DrawStateIndex can tell apart. Five texture cases for unlit and
  // one for gradient, times four flag pairs, make 24 materials; drawn clipped or not and mirrored
  // or not, that is 96 draws. Mirroring does not count for double-sided ones, which leaves 72
  // states, plus sky and cover.
  const MeshPtr pixel = MakeMesh("warm-up pixel", shapes::Quad(vec2(1.0f)));
  // Textures whose sides are (1) and are not (3) powers of two, and none.
  std::vector<TexturePtr> textures;
  for (const glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(3, 1), glm::ivec2(1, 3), glm::ivec2(3, 3)}) {
    textures.push_back(std::make_shared<Texture>(
        size.x, size.y, std::vector<std::uint8_t>(static_cast<std::size_t>(size.x * size.y) * 4, 255)));
  }
  textures.push_back(nullptr);
  std::vector<MaterialPtr> materials;
  for (const TexturePtr& texture : textures) {
    for (const ShaderFamily family : {ShaderFamily::Unlit, ShaderFamily::Gradient}) {
      if (texture && family != ShaderFamily::Unlit) continue;
      for (const bool transparent : {false, true}) {
        for (const bool doubleSided : {false, true}) {
          MaterialPtr material = Material::Create(family, "warm-up");
          material->transparent = transparent;
          material->doubleSided = doubleSided;
          material->SetTexture(texture);
          materials.push_back(std::move(material));
        }
      }
    }
  }
  const auto width = static_cast<float>(std::max(1, viewport_.x));
  const auto height = static_cast<float>(std::max(1, viewport_.y));
  const glm::mat4 at = glm::translate(glm::mat4(1.0f), vec3(0.5f, 0.5f, 0.0f));
  for (const bool clipped : {false, true}) {
    if (clipped) context_.SetClip(glm::ivec4(0, 0, 1, 1));
    for (const bool mirrored : {false, true}) {
      // A pixel view, or the same view seen in a mirror (x runs right to left).
      context_.SetView(glm::mat4(1.0f),
                       mirrored ? glm::orthoLH_NO(width, 0.0f, 0.0f, height, -1.0f, 1.0f)
                                : glm::orthoLH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f),
                       vec3(0.0f));
      for (const MaterialPtr& material : materials) {
        context_.Draw(*pixel, *material, at);
        // The materials die with this function and the queue holds only pointers, so nothing may
        // stay queued.
        context_.Flush();
      }
    }
  }
  context_.ClearClip();
  const MaterialPtr sky = Material::Create(ShaderFamily::Sky, "warm-up");
  context_.DrawSky(*sky);
  context_.Flush();
  context_.Cover(glm::ivec4(0, 0, 1, 1));
  // Uncover has to come before ClearDepth, which would otherwise write the trial cover again after
  // clearing it.
  context_.Uncover();
  context_.ClearDepth();
  // The frame's own statistics do not count the warm-up.
  stats_.coveredPixels = 0;
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  stats_.instances = 0;
}

bool RenderSystem::ReadPixels(glm::ivec2& size, std::vector<std::uint8_t>& rgba) {
  return backend_->ReadPixels(size, rgba);
}

// --- the null backend ------------------------------------------------------------------------------

namespace {
// Accepts each call and draws nothing, while the context still sorts, batches and counts as usual.
class NullBackend : public RenderBackend {
 public:
  bool DrawsPixels() const override { return false; }
  void BeginFrame(glm::ivec2) override {}
  void Clear(const vec4&, bool) override {}
  void DrawSky(const Material&, const ViewUniforms&) override {}
  void DrawBatch(const Mesh&, const Material&, const InstanceData*, std::size_t, const ViewUniforms&) override {}
  void SetClip(const glm::ivec4&) override {}
  bool ReadPixels(glm::ivec2&, std::vector<std::uint8_t>&) override { return false; }
};
}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() {
  return std::make_unique<NullBackend>();
}

}  // namespace engine
