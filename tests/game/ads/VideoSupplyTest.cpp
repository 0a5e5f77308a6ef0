// Rewarded videos keep coming for a whole session: through the shipped gameplay scene, with the
// simulated network (whose loads fail now and then with "No fill") and its overlay, the player
// takes the menu's "+400 VIDEO" twenty times in a row, each time waiting for the video to be
// ready, watching it to the end and closing it with the overlay's own control.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/screens/UIManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

engine::PointerFrame RawPointer() {
  engine::PointerState raw = engine::Input::RawPointer();
  return engine::PointerFrame{raw.position, raw.down, raw.up, raw.held};
}

// As in runs of fixed frames: the network's clock moves one frame at the start of each, and what
// fell due by then is delivered before the services drain their queue.
class NetworkFrameClock : public engine::FrameSystem {
 public:
  NetworkFrameClock(platform::ManualClock& clock, platform::SimulatedAdNetwork& network)
      : clock_(clock), network_(network) {}
  void BeginFrame() override {
    clock_.AdvanceSeconds(1.0 / 60.0);
    network_.Settle();
  }

 private:
  platform::ManualClock& clock_;
  platform::SimulatedAdNetwork& network_;
};

struct Session {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<platform::SimulatedAdNetwork> network;
  scenario::ScreenRun run{5};
  platform::AdOverlay overlay;
  NetworkFrameClock frameClock;

  explicit Session(platform::SimulationSettings settings)
      : network(Install(settings, clock)), overlay(*network, nullptr), frameClock(*clock, *network) {
    run.runtime.AddSystem(frameClock, spinward::ServicesManager::kEventPumpOrder - 1);
    overlay.SetPointerSource(RawPointer);
    run.runtime.AddSystem(overlay, platform::AdOverlay::kSystemOrder);
    run.uiSystem->SetPointerSource([this] {
      engine::PointerFrame frame = RawPointer();
      return overlay.TakesPointer() ? engine::PointerFrame{frame.position} : frame;
    });
  }
  ~Session() {
    run.runtime.Shutdown();
    run.runtime.RemoveSystem(overlay);
    run.runtime.RemoveSystem(frameClock);
    platform::AdNetwork::SetInstance(nullptr);
  }
  static std::shared_ptr<platform::SimulatedAdNetwork> Install(platform::SimulationSettings settings,
                                                               std::shared_ptr<platform::ManualClock> clock) {
    auto network = std::make_shared<platform::SimulatedAdNetwork>(settings, std::move(clock));
    platform::AdNetwork::SetInstance(network);
    return network;
  }
  void Tap(engine::vec2 at) {
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    run.Frames(1);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(1);
  }
  std::string OnScreenLog() const { return spinward::UIManager::Instance()->logText->text; }
  int Count(std::string_view line) const {
    const std::string log = OnScreenLog();
    int count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }
};

TEST(VideoSupply, TwentyVideosInARowWithNoFillsAmongThemAllEarnTheirReward) {
  // Four loads in ten fail: with this seed, several of the twenty.
  Session s({.fillRate = 0.6, .latencySeconds = 1.0, .videoSeconds = 3.0, .seed = 7});
  s.run.Boot(/*withAds=*/false);  // the real services, from their template
  ASSERT_TRUE(spinward::ServicesManager::Instance());
  const platform::RewardedVideo& video = s.network->GetRewardedVideo();
  const int coins = s.run.Manager()->Coins();

  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE("video " + std::to_string(i));
    // Ready within a minute, however many loads fail first.
    ASSERT_TRUE(s.run.RunUntil([&] { return video.IsLoaded(); }, 60 * 60)) << s.OnScreenLog();
    s.run.Press("Coins Video Button");
    ASSERT_TRUE(s.run.RunUntil([&] { return s.overlay.Captures(); }, 5)) << "the video covers the menu";
    ASSERT_TRUE(s.run.RunUntil([&] { return s.overlay.Shown().videoFinished; }, 4 * 60));
    s.Tap(s.overlay.CloseControl().Center());
    ASSERT_TRUE(s.run.RunUntil([&] { return !s.overlay.Captures(); }, 10));
    EXPECT_EQ(s.run.Manager()->Coins(), coins + 400 * i);
  }
  EXPECT_GE(s.Count("视频加载失败：No fill"), 3) << "no-fills among the loads";
  EXPECT_EQ(s.Count("视频广告未加载！"), 0) << "every press found its video ready";
  EXPECT_EQ(s.run.Errors(), std::vector<std::string>{});
}

}  // namespace
