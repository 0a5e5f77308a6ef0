// Delayed calls and routines at their times.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Routine;
using engine::Runtime;
using engine::Scene;
using engine::SceneObject;

// At this step a delay in seconds times 60 gives its frame, which is how the numbers expected
// below are found.
constexpr float kFrame = 1.0f / 60.0f;

// Counts its named methods' calls and the frames at which routine steps ran.
class Clock : public engine::Component {
  ENGINE_COMPONENT(Clock)
 public:
  std::vector<long long> ticks;    // frame of each Tick
  std::vector<std::string> steps;  // "<label>@<frame>"

  void Tick() { ticks.push_back(engine::Time::FrameCount()); }
  // Delayed calls name their method by text, and this is where the text is matched. "Tick" is the
  // only name offered, so another name can serve as the unknown one.
  engine::Method FindMethod(std::string_view name) const override {
    return FindIn(name, {engine::Bind("Tick", &Clock::Tick)});
  }

  Routine Seconds(float seconds) {
    Step("begin");
    co_await engine::WaitSeconds{seconds};
    Step("waited");
  }
  // Started before the first frame, this logs begin@0, next@1, end@1 and next@2: the end-of-frame
  // wait resumes within the same frame.
  Routine Frames() {
    Step("begin");
    co_await engine::NextFrame{};
    Step("next");
    co_await engine::WaitEndOfFrame{};
    Step("end");
    co_await engine::NextFrame{};
    Step("next");
  }
  // Has no way out of its loop, so a handle to it stops running only because something stopped it.
  Routine Forever() {
    for (;;) {
      Step("tick");
      co_await engine::NextFrame{};
    }
  }

  void Step(const char* label) {
    steps.push_back(std::string(label) + "@" + std::to_string(engine::Time::FrameCount()));
  }
};

// The log capture is declared before the runtime, so it is there first and goes last, and messages
// from the runtime's whole life fall inside it. The two pointers are into the scene and must not
// be used once the object is destroyed.
struct World {
  engine::LogCapture log;
  Runtime runtime;
  Clock* clock = nullptr;
  SceneObject* object = nullptr;
  World() {
    runtime.StartScene([&](Scene& s) {
      object = &s.Create("Clock");
      clock = &object->Add<Clock>();
    });
  }
};

// The expected frame is delay × 60 / time scale: 1 second at half speed gives 1 × 60 / 0.5 = 120.
TEST(DelayedCalls, RunAtTheirGameTime) {
  struct Case {
    const char* name;
    float delay;
    float timeScale;
    long long frame;  // the frame the call lands in
  };
  const Case cases[] = {
      {"one second at 60 fps", 1.0f, 1.0f, 60},
      {"three seconds", 3.0f, 1.0f, 180},
      {"half speed doubles the frames", 1.0f, 0.5f, 120},
      {"no delay: this frame's call phase", 0.0f, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    engine::Time::SetTimeScale(c.timeScale);
    w.clock->Invoke("Tick", c.delay);
    EXPECT_TRUE(w.clock->IsInvoking("Tick"));
    // Runs past the latest expected frame, 180, so a call that came twice would be caught by the
    // size check.
    w.runtime.Run(200, kFrame);
    ASSERT_EQ(w.clock->ticks.size(), 1u);
    // The first frame run is number 1, so the row with no delay, written as 0, is expected at 1.
    EXPECT_EQ(w.clock->ticks[0], c.frame == 0 ? 1 : c.frame);
    EXPECT_FALSE(w.clock->IsInvoking("Tick"));
  }
}

// The delay of 0.5 s needs 30 frames of game time. Ten run before the hold and 20 after it, while
// the 180 in between must count for nothing.
TEST(DelayedCalls, WaitWhileGameTimeIsHeldPausedWhateverTheTimeScale) {
  World w;
  w.clock->Invoke("Tick", 0.5f);
  w.runtime.Run(10, kFrame);
  engine::Time::HoldPause();
  engine::Time::HoldPause();  // holds nest
  const double heldAt = engine::Time::TimeSinceStart();
  const double fixedAt = w.runtime.GetTime().fixedTime;
  w.runtime.Run(120, kFrame);
  // Two holds were taken, so this first release leaves time stopped for the next 60 frames.
  engine::Time::ReleasePause();
  w.runtime.Run(60, kFrame);
  EXPECT_EQ(engine::Time::TimeSinceStart(), heldAt) << "one hold is still on";
  EXPECT_TRUE(w.clock->ticks.empty());
  EXPECT_EQ(w.runtime.GetTime().fixedTime, fixedAt) << "no fixed step";
  engine::Time::ReleasePause();
  engine::Time::ReleasePause();  // one release too many changes nothing
  EXPECT_FALSE(engine::Time::Paused());
  w.runtime.Run(20, kFrame);
  EXPECT_EQ(w.clock->ticks.size(), 1u) << "the rest of the delay ran once time went on";
  EXPECT_GT(w.runtime.GetTime().fixedTime, fixedAt);
  // All frames count here: 10 + 120 + 60 + 20 = 210.
  EXPECT_NEAR(w.runtime.GetTime().unscaledTime, 210 * kFrame, 1e-6) << "real time never stopped";
}

TEST(DelayedCalls, RunWhileInactiveAndEndWithTheObject) {
  World w;
  w.clock->Invoke("Tick", 0.5f);
  w.object->SetActive(false);
  // 40 frames are enough for the 30 that the delay needs.
  w.runtime.Run(40, kFrame);
  EXPECT_EQ(w.clock->ticks.size(), 1u) << "an inactive object's delayed call still runs";

  w.object->SetActive(true);
  w.clock->Invoke("Tick", 0.5f);
  w.clock->Invoke("Tick", 0.6f);
  // Cancelling by name drops both pending calls, as the check without a name then finds none.
  w.clock->CancelInvoke("Tick");
  EXPECT_FALSE(w.clock->IsInvoking());
  w.clock->Invoke("Tick", 0.5f);
  // A call is still pending here. The check afterwards looks at the scene and not at the clock,
  // which ended with its object.
  engine::Destroy(*w.object);
  w.runtime.Run(60, kFrame);
  EXPECT_EQ(w.runtime.ActiveScene().Objects().size(), 0u);
}

TEST(DelayedCalls, RepeatingAndUnknownMethods) {
  World w;
  w.clock->InvokeRepeating("Tick", 0.1f, 0.5f);
  // One second of frames; the third call would be due at 1.1 s.
  w.runtime.Run(60, kFrame);  // at 0.1, 0.6
  EXPECT_EQ(w.clock->ticks.size(), 2u);
  w.clock->CancelInvoke();
  // The unknown name is reported at once, not when the delay is over, and nothing is left pending.
  w.clock->Invoke("NoSuchMethod", 1.0f);
  EXPECT_TRUE(w.log.Contains("Clock on 'Clock' has no method named 'NoSuchMethod'", engine::LogLevel::Error));
  EXPECT_FALSE(w.clock->IsInvoking());
}

TEST(Routines, WaitSecondsNextFrameAndEndOfFrame) {
  World w;
  w.clock->StartRoutine(w.clock->Frames());
  w.clock->StartRoutine(w.clock->Seconds(0.5f));
  // The wait of 0.5 s ends at frame 30, so 31 frames take in that step. Both routines log begin@0
  // because they run up to their first wait when started.
  w.runtime.Run(31, kFrame);
  const std::vector<std::string> expected = {"begin@0", "begin@0", "next@1", "end@1", "next@2", "waited@30"};
  EXPECT_EQ(w.clock->steps, expected);
}

TEST(Routines, StopOnDeactivationDestructionAndRequest) {
  World w;
  engine::RoutineHandle handle = w.clock->StartRoutine(w.clock->Forever());
  w.runtime.Run(2, kFrame);
  EXPECT_TRUE(handle.IsRunning());
  w.object->SetActive(false);
  EXPECT_FALSE(handle.IsRunning()) << "deactivating the object stops its routines";
  w.object->SetActive(true);
  w.runtime.Run(2, kFrame);
  // One step came at the start and one in each of the first two frames, which makes 3; the two
  // frames after reactivation add none.
  EXPECT_EQ(w.clock->steps.size(), 3u) << "and they do not come back";

  handle = w.clock->StartRoutine(w.clock->Forever());
  w.clock->StopRoutine(handle);
  EXPECT_FALSE(handle.IsRunning());

  handle = w.clock->StartRoutine(w.clock->Forever());
  engine::Destroy(*w.object);
  w.runtime.Run(2, kFrame);
  // The handle may still be asked after its component is gone, and answers that nothing runs.
  EXPECT_FALSE(handle.IsRunning());

  w.object = &w.runtime.ActiveScene().Create("Off");
  w.object->SetActive(false);
  // The clock in the world struct went with the destroyed object, so the new one is used through
  // this local reference.
  Clock& off = w.object->Add<Clock>();
  EXPECT_FALSE(off.StartRoutine(off.Forever()).IsRunning());
  EXPECT_TRUE(w.log.Contains("a routine starts only on an active object", engine::LogLevel::Warning));
}

}  // namespace
