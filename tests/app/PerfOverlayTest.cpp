// The performance overlay: F3 shows and hides it, its frame times cover the last second, and its
// allocation figure is the last frame's.

#include <gtest/gtest.h>

#include <chrono>

#include "app/PerfOverlay.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

using spinward::PerfOverlay;
using std::chrono::milliseconds;

// The runtime with only the input and overlay systems added, enough to send keys through real
// steps. Members are destroyed in reverse order, so the overlay goes before the renderer it was
// built on.
struct OverlayRun {
  engine::Runtime runtime;
  engine::InputSystem input;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  PerfOverlay overlay{*render};
  OverlayRun() {
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    runtime.AddSystem(overlay, PerfOverlay::kSystemOrder);
  }
  // Both systems are destroyed before the runtime, which is declared first, so they are taken out
  // of it here while all three still exist.
  ~OverlayRun() {
    runtime.RemoveSystem(overlay);
    runtime.RemoveSystem(input);
  }
};

// Presses go in at frames 1, 4 and 7, releases at 3 and 6. So the overlay shows for frames 1 to 3,
// hides for 4 to 6 and shows again at 7; a release changes nothing.
TEST(PerfOverlay, F3ShowsAndHidesItOncePerPress) {
  OverlayRun run;
  EXPECT_FALSE(run.overlay.Visible());
  const char* expected = "-SSSHHHS";
  std::string seen;
  for (int frame = 0; frame < 8; ++frame) {
    if (frame == 1 || frame == 4 || frame == 7)
      run.input.Queue(engine::InputEvent::KeyPress(engine::Key::F3));
    if (frame == 3 || frame == 6) run.input.Queue(engine::InputEvent::KeyRelease(engine::Key::F3));
    run.runtime.Step(1.0f / 60.0f);
    seen += frame == 0 ? '-' : run.overlay.Visible() ? 'S' : 'H';
  }
  EXPECT_EQ(seen, expected) << "holding F3 toggles once; each new press toggles again";
}

// Time is made up and passed to Measure, so nothing waits on a real clock. The 300 ms frame ends
// at 300 ms and the last call is at 1830 ms, so the window starts at 830 ms. It holds 67 short
// frames, the 40 ms one and 29 more short ones: 1000 ms over 97 frames, a mean near 10.31 ms.
TEST(PerfOverlay, FrameTimesCoverTheLastSecond) {
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  PerfOverlay overlay(*render);
  PerfOverlay::Clock::time_point t{};
  // A slow frame long ago, then a second and a half of 10 ms frames with one of 40 ms in it.
  overlay.Measure(t);
  t += milliseconds(300);
  for (int i = 0; i < 150; ++i) {
    overlay.Measure(t);
    t += milliseconds(i == 120 ? 40 : 10);
  }
  overlay.Measure(t);
  const PerfOverlay::Figures& f = overlay.Current();
  EXPECT_DOUBLE_EQ(f.worstMs, 40.0) << "the 300 ms frame ended over a second ago";
  // The last second: 96 frames of 10 ms and the one of 40 ms.
  EXPECT_NEAR(f.meanMs, (96 * 10.0 + 40.0) / 97.0, 0.05);
  EXPECT_NEAR(f.fps, 1000.0 / f.meanMs, 1e-9);
}

// At namespace scope because the counter's lambda captures nothing.
std::uint64_t fakeAllocations = 0;

TEST(PerfOverlay, AllocationsAreTheLastFramesAndUnknownWithoutACounter) {
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  {
    spinward::SetHeapCounter(nullptr);
    PerfOverlay overlay(*render);
    overlay.Measure(PerfOverlay::Clock::now());
    EXPECT_EQ(overlay.Current().allocations, -1);
    EXPECT_NE(PerfOverlay::Text(overlay.Current()).find("n/a allocations"), std::string::npos);
  }
  spinward::SetHeapCounter([] { return fakeAllocations; });
  PerfOverlay overlay(*render);
  // The counter is a running total and the figure is the difference between two measurements: the
  // first call takes 100 as its base, 107 then gives 7, and an unchanged 107 gives 0.
  fakeAllocations = 100;
  overlay.Measure(PerfOverlay::Clock::now());
  fakeAllocations = 107;
  overlay.Measure(PerfOverlay::Clock::now());
  EXPECT_EQ(overlay.Current().allocations, 7);
  fakeAllocations = 107;
  overlay.Measure(PerfOverlay::Clock::now());
  EXPECT_EQ(overlay.Current().allocations, 0);
  // The counter outlives this overlay, so it is cleared for whatever test runs next.
  spinward::SetHeapCounter(nullptr);
}

}  // namespace
