// The boot scene's loading bar, frame by frame as drawn; the social network's activation beside it;
// and the one music object that survives every scene load.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/core/Loading.h"
#include "game/core/Music.h"
#include "game/scenes/ShopScreens.h"
#include "platform/social/SocialService.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The load reports what the test says for the current frame (1 is the boot scene's first).
class ScriptedLoading : public spinward::Loading {
  ENGINE_COMPONENT(ScriptedLoading)
 public:
  static inline std::function<float(long long frame)> report;
  static inline long long before = 0;  // the frame count before the boot scene's first frame

 protected:
  float LoadProgress() const override { return report(engine::Time::FrameCount() - before); }
};

class RecordingSocial : public platform::SocialService {
 public:
  bool initialized = false;
  bool completes = true;  // Initialize calls back at once
  int initializeCalls = 0;
  int activations = 0;
  bool IsInitialized() const override { return initialized; }
  void Initialize(std::function<void()> onComplete) override {
    ++initializeCalls;
    if (completes) onComplete();
  }
  void ActivateApp() override { ++activations; }
};

// What each rendered frame showed: the bar in percent, and whether the gate was already open.
struct BarProbe : engine::FrameSystem {
  std::vector<int> drawn;
  bool gateOpenWhileDrawn = false;
  void Render() override {
    engine::Runtime& runtime = engine::Runtime::Current();
    if (runtime.ActiveScene().Name() != "Boot") return;
    auto* loading = runtime.ActiveScene().Find("Loading")->Get<spinward::Loading>();
    drawn.push_back(static_cast<int>(loading->m_pProgress->fillAmount * 100.0f + 0.5f));
    if (loading->async && loading->async->ActivationAllowed()) gateOpenWhileDrawn = true;
  }
};

std::vector<int> Climb(int from, int to) {
  std::vector<int> out;
  for (int p = from; p <= to; ++p) out.push_back(p);
  return out;
}
std::vector<int> Hold(int value, int frames) {
  return std::vector<int>(static_cast<std::size_t>(frames), value);
}
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct Boot : ::testing::Test {
  engine::LogCapture log;
  engine::Runtime runtime;
  BarProbe probe;
  RecordingSocial* social = nullptr;
  std::unique_ptr<platform::SocialService> savedSocial;

  Boot() {
    auto recording = std::make_unique<RecordingSocial>();
    social = recording.get();
    savedSocial = platform::SocialService::SetInstance(std::move(recording));
    runtime.AddSystem(probe);
    runtime.RegisterScene(0, "Boot", [](engine::Scene& scene) {
      engine::SceneObject& object = scene.Create("Loading");
      auto& bar = object.AddChild("Bar").Add<engine::Image>();
      bar.fillAmount = 0.0f;
      object.Add<ScriptedLoading>().m_pProgress = bar;
    });
    runtime.RegisterScene(1, "GamePlay", [](engine::Scene& scene) { scene.Create("Game Manager"); });
  }
  ~Boot() override {
    runtime.Shutdown();
    platform::SocialService::SetInstance(std::move(savedSocial));
  }
  void StartBoot(int buildIndex = 0) {
    ScriptedLoading::before = engine::Time::FrameCount();
    ASSERT_TRUE(runtime.StartScene(buildIndex));
  }
  // Runs until the gameplay scene is active (or `limit` frames); returns the frames run.
  int RunUntilSwitch(int limit) {
    int frames = 0;
    while (frames < limit && runtime.ActiveScene().Name() == "Boot") {
      runtime.Step(kFrame);
      ++frames;
    }
    return frames;
  }
};

TEST_F(Boot, TheBarMovesOnePercentAFrameAndTheSceneSwitchesAfterTheFullBarWasDrawn) {
  struct Case {
    const char* name;
    std::function<float(long long)> report;
    std::vector<int> drawn;
  };
  const Case cases[] = {
      {"0.9 at the first check", [](long long) { return 0.9f; }, Climb(1, 100)},
      // 0.45 first: up to 45, one percent a frame; there it waits for a higher report.
      {"0.45, then 0.95 from frame 80", [](long long f) { return f < 80 ? 0.45f : 0.95f; },
       Join({Climb(1, 45), Hold(45, 34), Climb(46, 100)})},
      // A higher report carries the climb on; it holds where the reports stop.
      {"0.2, 0.5 from frame 10, 0.9 from frame 70",
       [](long long f) { return f < 10   ? 0.2f
                                : f < 70 ? 0.5f
                                         : 0.9f; },
       Join({Climb(1, 50), Hold(50, 19), Climb(51, 100)})},
      {"0.2, then 0.9 from frame 40", [](long long f) { return f < 40 ? 0.2f : 0.9f; },
       Join({Climb(1, 20), Hold(20, 19), Climb(21, 100)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLoading::report = c.report;
    probe.drawn.clear();
    probe.gateOpenWhileDrawn = false;
    StartBoot();
    const int frames = RunUntilSwitch(400);
    EXPECT_EQ(probe.drawn, c.drawn);
    EXPECT_EQ(frames, static_cast<int>(c.drawn.size())) << "the switch ends the frame after the full bar";
    EXPECT_EQ(runtime.ActiveScene().Name(), "GamePlay");
    EXPECT_FALSE(probe.gateOpenWhileDrawn) << "no frame is drawn with the gate open";
  }
}

TEST_F(Boot, BelowTheLoadedMarkTheBarStopsAt89AndTheGateStaysClosed) {
  ScriptedLoading::report = [](long long) { return 0.899f; };
  StartBoot();
  EXPECT_EQ(RunUntilSwitch(300), 300);
  EXPECT_EQ(probe.drawn.back(), 89);
  EXPECT_EQ(runtime.ActiveScene().Name(), "Boot");
}

TEST_F(Boot, TheActivationIsAnnouncedOnceWhateverTheSocialNetworkDoes) {
  struct Case {
    bool initialized;
    bool completes;
    int initializeCalls;
    int activations;
  };
  const Case cases[] = {
      {true, true, 0, 1},
      {false, true, 1, 1},   // from the completion callback
      {false, false, 1, 0},  // never ready: the game goes on without it
  };
  ScriptedLoading::report = [](long long) { return 0.9f; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.initialized) + std::to_string(c.completes));
    social->initialized = c.initialized;
    social->completes = c.completes;
    social->initializeCalls = 0;
    social->activations = 0;
    StartBoot();
    EXPECT_EQ(RunUntilSwitch(400), 100);
    EXPECT_EQ(social->initializeCalls, c.initializeCalls);
    EXPECT_EQ(social->activations, c.activations);
  }
}

TEST_F(Boot, TheRealLoadReportsNothingFirstThenTheBuiltScene) {
  // Without a script the bar follows the runtime's own load: 0 on the first check, 0.9 once built.
  runtime.RegisterScene(2, "Boot", [](engine::Scene& scene) {
    engine::SceneObject& object = scene.Create("Loading");
    auto& bar = object.AddChild("Bar").Add<engine::Image>();
    bar.fillAmount = 0.0f;
    object.Add<spinward::Loading>().m_pProgress = bar;
  });
  StartBoot(2);
  EXPECT_EQ(RunUntilSwitch(400), 101);
  EXPECT_EQ(probe.drawn, Join({Hold(0, 1), Climb(1, 100)}));
}

// --- music -------------------------------------------------------------------------------------

// Counts how often a copy's later components were enabled.
class EnableCounter : public engine::Component {
  ENGINE_COMPONENT(EnableCounter)
 public:
  static inline int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

struct MusicCount : engine::FrameSystem {
  std::vector<int> counts;  // music objects at the end of every frame
  static int Count(const engine::Scene& scene) {
    int count = 0;
    for (const auto& object : scene.Objects()) {
      if (object->Get<spinward::Music>() && !object->IsBeingDestroyed()) ++count;
    }
    return count;
  }
  void EndFrame() override {
    engine::Runtime& runtime = engine::Runtime::Current();
    counts.push_back(Count(runtime.ActiveScene()) + Count(runtime.PersistentScene()));
  }
};

TEST(Music, OneMusicObjectAtTheEndOfEveryFrameAcrossSceneLoads) {
  engine::LogCapture log;
  engine::Runtime runtime;
  MusicCount probe;
  runtime.AddSystem(probe);
  // Every life of this scene instantiates the music template, as the game manager does.
  runtime.RegisterScene(1, "GamePlay", [](engine::Scene& scene) { scene.Create("Game Manager"); });
  ASSERT_TRUE(runtime.StartScene(1));
  engine::Instantiate(*spinward::MusicTemplate());
  const engine::Ref<engine::SceneObject> first = spinward::Music::Instance();
  ASSERT_TRUE(first);
  for (int load = 0; load < 4; ++load) {
    runtime.LoadScene(1);
    runtime.Step(kFrame);
    engine::Instantiate(*spinward::MusicTemplate());
    runtime.Step(kFrame);
  }
  EXPECT_EQ(probe.counts, std::vector<int>(8, 1));
  EXPECT_EQ(spinward::Music::Instance(), first) << "the first copy lives on";
  EXPECT_EQ(&first->GetScene(), &runtime.PersistentScene());
  auto* source = first->Get<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->IsActiveAndEnabled());
  runtime.Shutdown();
}

TEST(Music, ALaterCopyGoesBeforeItsSoundStarts) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Template music("Music");
  music.Root().Add<spinward::Music>();
  music.Root().Add<EnableCounter>();  // where the audio source sits in the real template
  runtime.StartScene([](engine::Scene&) {});
  EnableCounter::enables = 0;
  engine::Instantiate(music);
  engine::Instantiate(music);
  engine::Instantiate(music);
  runtime.Step(kFrame);
  EXPECT_EQ(EnableCounter::enables, 1);
  runtime.Shutdown();
}

}  // namespace
