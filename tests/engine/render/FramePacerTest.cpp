// Frame pacing on a fake clock: frames land on their slots, an overrun is not made up by rushing,
// no cap sleeps never, and the vsync watch tells swaps that wait from swaps that do not.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/render/FramePacer.h"

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;

struct FakeTime {
  Clock::time_point now{};
  std::vector<Clock::duration> sleeps;
  FramePacer Pacer() {
    return FramePacer([this] { return now; },
                      [this](Clock::duration d) {
                        sleeps.push_back(d);
                        now += d;
                      });
  }
};

// The start times of `frames` frames whose work takes `work` each (the pacer runs after each).
std::vector<double> FrameStartsMs(FakeTime& time, FramePacer& pacer, const std::vector<microseconds>& work) {
  std::vector<double> starts;
  for (microseconds w : work) {
    starts.push_back(std::chrono::duration<double, std::milli>(time.now.time_since_epoch()).count());
    time.now += w;
    pacer.EndFrame();
  }
  return starts;
}

TEST(FramePacer, FramesLandOnTheirSlotsAndAnOverrunIsNotMadeUp) {
  FakeTime time;
  FramePacer pacer = time.Pacer();
  pacer.SetCap(50.0);  // 20 ms slots
  // The first frame starts the chain of slots; the pacer first waits after the second.
  const std::vector<microseconds> work = {microseconds(1000),  microseconds(3000), microseconds(5000),
                                          microseconds(45000), microseconds(2000), microseconds(2000)};
  std::vector<double> starts = FrameStartsMs(time, pacer, work);
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_NEAR(starts[2] - starts[1], 20.0, 0.01);
  EXPECT_NEAR(starts[3] - starts[2], 20.0, 0.01);
  EXPECT_NEAR(starts[4] - starts[3], 45.0, 0.01) << "the slow frame takes its own time";
  EXPECT_NEAR(starts[5] - starts[4], 20.0, 0.01) << "the frame after it is not squeezed to catch up";
}

TEST(FramePacer, NoCapNeverSleeps) {
  for (double cap : {0.0, -5.0}) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    pacer.SetCap(cap);
    FrameStartsMs(time, pacer, {microseconds(1000), microseconds(1000), microseconds(1000)});
    EXPECT_TRUE(time.sleeps.empty()) << cap;
    EXPECT_EQ(pacer.Cap(), 0.0);
  }
}

TEST(VsyncWatch, SwapsThatDoNotWaitAreFoundOnce) {
  struct Case {
    const char* what;
    double frameSeconds;
    bool capped;
  };
  const Case cases[] = {
      {"swaps that return at once", 0.002, true},
      {"swaps that wait for a 60 Hz display", 1.0 / 60.0, false},
      {"a slow game on a 60 Hz display", 0.030, false},
  };
  for (const Case& c : cases) {
    engine::VsyncWatch watch(60.0);
    int found = 0;
    for (int frame = 0; frame < 3 * engine::VsyncWatch::kFramesWatched; ++frame) {
      // A few frames off the norm do not sway the median.
      found += watch.Add(frame % 10 == 0 ? 0.05 : c.frameSeconds) ? 1 : 0;
    }
    EXPECT_EQ(found, c.capped ? 1 : 0) << c.what;
    EXPECT_TRUE(watch.Decided()) << c.what;
  }
}

}  // namespace
