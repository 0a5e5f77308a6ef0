// The whole game with the simulated network: a run lost, the revive offered, the revive video
// watched to the end on its overlay (the game held meanwhile), the cutter back on the track.

#include <gtest/gtest.h>

#include <functional>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/ads/ServicesManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/harness/GameRun.h"

namespace {

using GameState = spinward::GameManager::GameState;

struct AdvertisedRun {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<platform::SimulatedAdNetwork> network = std::make_shared<platform::SimulatedAdNetwork>(
      platform::SimulationSettings{.fillRate = 1.0, .latencySeconds = 1.0, .videoSeconds = 3.0}, clock);
  bool installed = [this] {
    platform::AdNetwork::SetInstance(network);
    return true;
  }();
  testing_support::GameRun run{5};
  platform::AdOverlay overlay{*network, nullptr};

  AdvertisedRun() {
    // As the app wires it: the overlay reads the pointer before the interface does.
    overlay.SetPointerSource([] {
      engine::PointerState raw = engine::Input::RawPointer();
      return engine::PointerFrame{raw.position, raw.down, raw.up, raw.held};
    });
    run.runtime.AddSystem(overlay, platform::AdOverlay::kSystemOrder);
  }
  ~AdvertisedRun() {
    run.runtime.Shutdown();
    run.runtime.RemoveSystem(overlay);
    platform::AdNetwork::SetInstance(nullptr);
  }
  // The network's time moves on; what fell due is delivered and handed over in the next frame.
  void After(double seconds) {
    clock->AdvanceSeconds(seconds);
    network->Settle();
    run.Frames(1);
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) run.Frames(1);
    return done();
  }
  // The revive offer: a control on the interface bound to the game manager's WatchAds, as the
  // game-over screen's revive control is.
  engine::Rect OfferRevive() {
    engine::SceneObject& offer = run.runtime.Find("Canvas")->AddChild("Revive Offer");
    offer.Add<engine::UiRect>().SetPlacement(engine::vec2(0.0f, -300.0f), engine::vec2(600.0f, 160.0f));
    offer.Add<engine::Image>().raycastTarget = true;
    offer.Add<engine::Button>().onClick.Subscribe([this] { run.Manager()->CallMethod("WatchAds"); });
    run.ui.Layout();
    return offer.Get<engine::UiRect>()->ScreenRect();
  }
  // A tap on the game's interface (the harness feeds its pointer by hand).
  void TapInterface(engine::vec2 at) {
    run.ui.HandlePointer(at, true, false, true);
    run.ui.HandlePointer(at, false, true, false);
  }
  void Tap(engine::vec2 at) {
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    run.Frames(1);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    run.Frames(1);
  }
};

TEST(ReviveScenario, ALostRunIsRevivedByAVideoWatchedToTheEndOnItsOverlay) {
  AdvertisedRun a;
  spinward::GameManager* gm = nullptr;
  ASSERT_TRUE(
      a.RunUntil([&] { return (gm = a.run.Manager()) && spinward::ServicesManager::Instance(); }, 120));
  a.After(1.0);  // the first video has loaded
  ASSERT_FALSE(spinward::ServicesManager::Instance()->IsRewardAdLoading());

  // A run, held from the start: cutting into the first obstacle or wider pipe breaks the cutter.
  a.run.runtime.Find("Start Button")->Get<engine::Button>()->Click();
  engine::Input::Inject(engine::InputEvent::Press());
  ASSERT_TRUE(a.RunUntil([&] { return gm->CurrentGameState() == GameState::GameOver; }, 6000));
  engine::Input::Inject(engine::InputEvent::Release());
  a.run.Frames(1);
  ASSERT_FALSE(gm->PlayerWon());
  spinward::PlayerController* player = a.run.Player();
  ASSERT_TRUE(player->IsBroken());

  // The revive offer is taken.
  a.TapInterface(a.OfferRevive().Center());
  a.run.Frames(1);
  ASSERT_TRUE(a.overlay.Captures()) << "the video covers the game";
  const double heldAt = a.run.runtime.GetTime().time;

  // The countdown runs on the network's clock; the game below waits.
  a.After(1.0);
  EXPECT_DOUBLE_EQ(a.overlay.Shown().videoRemaining, 2.0);
  a.Tap(engine::vec2(270.0f, 60.0f));  // a tap beside the close control does nothing
  EXPECT_TRUE(a.overlay.Captures());
  EXPECT_EQ(gm->CurrentGameState(), GameState::GameOver);
  a.After(2.0);
  EXPECT_TRUE(a.overlay.Shown().videoFinished);
  EXPECT_EQ(gm->CurrentGameState(), GameState::Game) << "the reward revived the run";
  EXPECT_FALSE(player->IsBroken());
  EXPECT_EQ(a.run.runtime.GetTime().time, heldAt) << "no game time passed under the video";

  // Closed through its overlay's control, as the player does.
  a.Tap(a.overlay.CloseControl().Center());
  a.After(0.0);
  EXPECT_FALSE(a.overlay.Captures());
  const float y = player->GetTransform().Position().y;
  a.run.Frames(30);
  EXPECT_GT(player->GetTransform().Position().y, y) << "the cutter climbs again";
  EXPECT_EQ(gm->CurrentGameState(), GameState::Game);
  EXPECT_EQ(a.run.Errors(), std::vector<std::string>{});
}

}  // namespace
