#pragma once
// The performance overlay (F3 shows and hides it): frames per second, frame time (mean and worst
// of the last second), draw calls, triangles, live bodies and heap allocations in the last frame.
// It draws in the render system's overlay pass, over the game and its screens, and is no part of
// any scene (so it never changes the game's state or its hash).
//
// The text is drawn again four times a second (or every 15 frames if those come sooner), not every
// frame: drawing text is costly, and numbers changing every frame cannot be read anyway.

#include <array>
#include <chrono>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace spinward {

// Heap allocations since the program started; the executable installs the counter it keeps (the
// overlay shows "n/a" without one, as under the sanitizers).
using HeapCounter = std::uint64_t (*)();
void SetHeapCounter(HeapCounter counter);

class PerfOverlay : public engine::FrameSystem, public engine::RenderPass {
 public:
  // Right after input: F3 is read in the frame it goes down.
  static constexpr int kSystemOrder = engine::InputSystem::kSystemOrder + 1;

  explicit PerfOverlay(engine::RenderSystem& render);
  ~PerfOverlay() override;
  PerfOverlay(const PerfOverlay&) = delete;
  PerfOverlay& operator=(const PerfOverlay&) = delete;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  void BeginFrame() override;
  void Draw(engine::RenderContext& context) override;

  struct Figures {
    double fps = 0.0;
    double meanMs = 0.0;
    double worstMs = 0.0;
    int drawCalls = 0;
    long long triangles = 0;
    std::size_t bodies = 0;
    long long allocations = -1;  // in the last frame; -1 without a counter
  };
  const Figures& Current() const { return figures_; }
  static std::string Text(const Figures& figures);

  using Clock = std::chrono::steady_clock;
  // One frame began at `now` (BeginFrame passes the clock; tests pass their own times).
  void Measure(Clock::time_point now);

 private:
  engine::RenderSystem& render_;
  bool visible_ = false;
  // The frames of the last second: when each began and how long the one before it took.
  static constexpr std::size_t kFrames = 1024;
  std::array<Clock::time_point, kFrames> starts_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::uint64_t allocationsAtStart_ = 0;
  Figures figures_;
  Clock::time_point drawnAt_{};
  int framesSinceText_ = 0;
  engine::TexturePtr text_;
  engine::MaterialPtr textMaterial_;
  engine::MaterialPtr backMaterial_;
  engine::TexturePtr white_;
};

}  // namespace spinward
