/*
 * Keeps a ring of frame start times, works out rates from it and draws them as a text texture over
 * a dark panel. BeginFrame calls Measure, which refreshes figures_ even while the overlay is
 * hidden, so the numbers are current when it appears. Draw reads figures_ later and rebuilds the
 * texture at a slower pace. The heap counter is one global pointer shared by every overlay.
 */
#include "app/PerfOverlay.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiGeometry.h"

namespace spinward {
namespace {

HeapCounter heapCounter = nullptr;

constexpr int kTextPixels = 18;
constexpr float kMargin = 8.0f;
constexpr float kPadding = 6.0f;

// Double-sided because DrawRect mirrors y, which reverses the winding of the shape's triangles;
// back-face culling could otherwise drop the rectangle.
engine::MaterialPtr OverlayMaterial(const char* name, const engine::TexturePtr& texture,
                                    const engine::vec4& color) {
  auto material = engine::Material::Create(engine::ShaderFamily::Unlit, name);
  material->transparent = true;
  material->doubleSided = true;
  material->SetColor("_Color", color);
  material->SetTexture(texture);
  return material;
}

// Draws the unit square over a rectangle of pixels measured from the top left.
void DrawRect(engine::RenderContext& context, const engine::Material& material, const engine::Rect& rect) {
  const auto height = static_cast<float>(context.ViewportSize().y);
  // Turns a y measured down from the top into one measured up from the bottom: in a view 720 high,
  // y = 8 becomes 712.
  const glm::mat4 flip = glm::scale(glm::translate(glm::mat4(1.0f), engine::vec3(0.0f, height, 0.0f)),
                                    engine::vec3(1.0f, -1.0f, 1.0f));
  context.Draw(*engine::UnitShape(engine::FillShape{}), material, flip * engine::UnitToPixels(rect));
  context.Flush();
}

}  // namespace

void SetHeapCounter(HeapCounter counter) {
  heapCounter = counter;
}

PerfOverlay::PerfOverlay(engine::RenderSystem& render) : render_(render) {
  white_ = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
  backMaterial_ = OverlayMaterial("perf-back", white_, engine::vec4(0.05f, 0.04f, 0.1f, 0.72f));
  // A transparent texel stands in until Draw first renders the text.
  text_ = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 0});
  textMaterial_ = OverlayMaterial("perf-text", text_, engine::vec4(0.85f, 1.0f, 0.85f, 1.0f));
  render_.AddPass(*this, engine::RenderSystem::kOverlayPass);
}

PerfOverlay::~PerfOverlay() {
  // Uses render_, so the render system must outlive the overlay.
  render_.RemovePass(*this);
}

void PerfOverlay::BeginFrame() {
  if (engine::Input::KeyDown(engine::Key::F3)) visible_ = !visible_;
  Measure(Clock::now());
}

void PerfOverlay::Measure(Clock::time_point now) {
  // next_ is the slot to write, so the newest start is the one before it. Once the ring is full,
  // the oldest start is overwritten.
  starts_[next_] = now;
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
  // The frames that ended within the last second.
  const Clock::time_point since = now - std::chrono::seconds(1);
  int frames = 0;
  double total = 0.0;
  double worst = 0.0;
  for (std::size_t i = 1; i < count_; ++i) {
    // Adding kFrames first keeps the unsigned index from going below zero: with next_ = 0 and i =
    // 1, the frame runs from slot 1022 to slot 1023.
    const Clock::time_point end = starts_[(next_ + kFrames - i) % kFrames];
    const Clock::time_point begin = starts_[(next_ + kFrames - i - 1) % kFrames];
    // The walk goes from newest to oldest, so the first frame that is too old ends it. A frame
    // that began earlier but ended inside the second counts in full.
    if (end <= since) break;
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
    ++frames;
    total += ms;
    worst = std::max(worst, ms);
  }
  // Dividing by the summed durations, not by one second, gives a right rate before a full second
  // has passed: 30 frames totalling 500 ms give 60 fps. The first call has no finished frame and
  // gives zeros.
  figures_.fps = frames > 0 ? 1000.0 * frames / total : 0.0;
  figures_.meanMs = frames > 0 ? total / frames : 0.0;
  figures_.worstMs = worst;
  const engine::RenderStats& stats = render_.Stats();
  figures_.drawCalls = stats.drawCalls;
  figures_.triangles = stats.triangles;
  const auto* physics =
      engine::Runtime::Exists() ? engine::Runtime::Current().GetSystem<engine::PhysicsWorld>() : nullptr;
  figures_.bodies = physics ? physics->BodyCount() : 0;
  if (heapCounter) {
    const std::uint64_t allocations = heapCounter();
    // The first reading is taken against zero, so it shows all the counter has counted so far.
    figures_.allocations = static_cast<long long>(allocations - allocationsAtStart_);
    allocationsAtStart_ = allocations;
  }
}

std::string PerfOverlay::Text(const Figures& f) {
  char text[256];
  char allocations[32] = "n/a";
  if (f.allocations >= 0) std::snprintf(allocations, sizeof allocations, "%lld", f.allocations);
  std::snprintf(
      text, sizeof text,
      "%.0f fps  frame %.1f ms, worst %.1f\n%d draw calls  %lld triangles\n%zu bodies  %s allocations", f.fps,
      f.meanMs, f.worstMs, f.drawCalls, f.triangles, f.bodies, allocations);
  return text;
}

void PerfOverlay::Draw(engine::RenderContext& context) {
  if (!visible_) return;
  const Clock::time_point now = Clock::now();
  // Every quarter second, or every 15 frames when frames come faster than the clock (offscreen).
  if (++framesSinceText_ >= 15 || now - drawnAt_ >= std::chrono::milliseconds(250)) {
    drawnAt_ = now;
    framesSinceText_ = 0;
    engine::TextImage image = engine::text::Render(Text(figures_), kTextPixels, 0, engine::TextAlign::Left);
    // An empty image leaves the previous texture, and with it the panel's size, in place.
    if (image.width > 0) text_->SetPixels(image.width, image.height, std::move(image.rgba));
  }
  context.SetPixelView();
  // In the bottom left corner, clear of the score and the level at the top.
  const engine::vec2 size(static_cast<float>(text_->Width()), static_cast<float>(text_->Height()));
  // The panel follows the text: a 300 by 60 texture gives a 312 by 72 box, whose top lies at 640
  // in a view 720 high.
  const engine::vec2 box = size + engine::vec2(2.0f * kPadding);
  const engine::vec2 at(kMargin, static_cast<float>(context.ViewportSize().y) - kMargin - box.y);
  // The panel goes first, as the text is blended over it.
  DrawRect(context, *backMaterial_, {at, box});
  DrawRect(context, *textMaterial_, {at + engine::vec2(kPadding), size});
}

}  // namespace spinward
