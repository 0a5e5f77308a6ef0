// The focus of the keys and the pad on a screen like the shop's (a 3-wide grid of 30 controls in
// a scroll list under a full-screen panel, and a back control), the ring shown. Prints:
//   ui_focus_allocations_per_frame        heap allocations of a UI frame (BeginFrame) in which
//                                         an arrow moves the focus, after a warm-up
//   ui_idle_allocations_per_frame         the same for frames without a key (the focus checked,
//                                         the list kept round it)
//   ui_focus_frame_us, ui_idle_frame_us   median time of one such frame
//   ui_focus_frame_ratio_vs_idle          median over rounds of (moving / idle)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include "bench/CountingAllocator.h"

namespace {

engine::UiRect& Place(engine::SceneObject& object, float x, float y, float w, float h) {
  auto& rect = object.Add<engine::UiRect>();
  rect.SetAnchors(engine::vec2(0, 1), engine::vec2(0, 1));
  rect.pivot = engine::vec2(0, 1);
  rect.SetPlacement(engine::vec2(x, -y), engine::vec2(w, h));
  return rect;
}

struct Screen {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::UiSystem ui;
  engine::NavFrame keys;

  Screen() {
    ui.SetScreenSize({1080, 1920});
    runtime.AddSystem(ui, engine::UiSystem::kSystemOrder);
    ui.SetNavigationSource([this] { return keys; });
    runtime.StartScene([](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.Create("Canvas");
      canvas.Add<engine::Canvas>();
      engine::SceneObject& panel = canvas.AddChild("Panel");
      panel.Add<engine::UiRect>().Fill();
      panel.Add<engine::Image>().raycastTarget = true;
      engine::SceneObject& view = panel.AddChild("List");
      Place(view, 0, 200, 1080, 1300);
      auto& list = view.Add<engine::ScrollList>();
      engine::SceneObject& content = view.AddChild("Content");
      list.content = Place(content, 0, 0, 1080, 3400);
      for (int i = 0; i < 30; ++i) {
        engine::SceneObject& cell = content.AddChild("Cell " + std::to_string(i));
        Place(cell, 40.0f + 340.0f * static_cast<float>(i % 3), 40.0f + 330.0f * static_cast<float>(i / 3), 300,
              300);
        cell.Add<engine::Image>();
        cell.Add<engine::Button>();
      }
      engine::SceneObject& back = panel.AddChild("Back");
      Place(back, 320, 1650, 440, 140);
      back.Add<engine::Image>();
      back.Add<engine::Button>().cancel = true;
    });
  }
  ~Screen() { runtime.RemoveSystem(ui); }

  // One frame of the UI: an arrow (down the grid, then back up) or none.
  void Frame(bool move, int& step) {
    keys = engine::NavFrame{};
    if (move) {
      keys.move = engine::vec2(0.0f, (step++ / 12) % 2 == 0 ? 1.0f : -1.0f);
      keys.used = true;
    }
    ui.BeginFrame();
  }
};

Screen* screen = nullptr;

void BM_FocusMove(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) screen->Frame(true, step);
}
BENCHMARK(BM_FocusMove);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Screen made;
  screen = &made;
  int step = 0;
  made.keys.used = true;
  for (int i = 0; i < 200; ++i) made.Frame(i % 2 == 0, step);  // warm-up: the ring shows, buffers grow
  // The figures mean something only if the arrows move the focus over the grid.
  const engine::Selectable* first = made.ui.Focused();
  made.Frame(true, step);
  if (!first || made.ui.Focused() == first || !made.ui.FocusRingShown()) {
    std::fprintf(stderr, "bench_ui_focus: the focus does not move\n");
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> movingUs, idleUs, ratios;
  unsigned long long movingAllocations = 0, idleAllocations = 0;
  int movingFrames = 0, idleFrames = 0;
  constexpr int kRounds = 31, kFrames = 48;
  for (int round = 0; round < kRounds; ++round) {
    double seconds[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
      const bool moving = (which == 0) == (round % 2 == 0);
      const unsigned long long before = allocations;
      const auto start = Clock::now();
      for (int i = 0; i < kFrames; ++i) made.Frame(moving, step);
      seconds[moving ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count() / kFrames;
      (moving ? movingAllocations : idleAllocations) += allocations - before;
      (moving ? movingFrames : idleFrames) += kFrames;
    }
    movingUs.push_back(seconds[0] * 1e6);
    idleUs.push_back(seconds[1] * 1e6);
    ratios.push_back(seconds[0] / seconds[1]);
  }
  std::printf("ui_focus_allocations_per_frame: %.3f\n", static_cast<double>(movingAllocations) / movingFrames);
  std::printf("ui_idle_allocations_per_frame: %.3f\n", static_cast<double>(idleAllocations) / idleFrames);
  std::printf("ui_focus_frame_us: %.2f\n", Median(movingUs));
  std::printf("ui_idle_frame_us: %.2f\n", Median(idleUs));
  std::printf("ui_focus_frame_ratio_vs_idle: %.2f\n", Median(ratios));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
