// A press belongs to where it began, through the shipped gameplay scene with the simulated network's
// overlay over it: a click that closes a video never also presses the button under the close
// control; a hold begun during the run presses nothing on the screens that come up under it; a
// chest pressed just before an interstitial appears still opens.

#include <gtest/gtest.h>

#include <string>

#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/scenes/UiKit.h"
#include "game/screens/RewardItem.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/ads/AdvertisedRun.h"

namespace {

using scenario::AdvertisedRun;
using scenario::GameState;
using spinward::GameManager;

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

engine::vec2 At(AdvertisedRun& a, std::string_view name) {
  a.run.uiSystem->Layout();
  engine::SceneObject* object = a.run.Find(name);
  EXPECT_NE(object, nullptr) << name << " is not on screen";
  return object ? spinward::ui::PressPoint(*object) : engine::vec2(0.0f);
}

TEST(PressOwnership, TheClickThatClosesAVideoPressesNothingUnderItsCloseControl) {
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "press and release between two frames" : "press and release a frame apart");
    AdvertisedRun a;
    a.BootLoaded();
    a.run.Press("Coins Video Button");
    a.run.Frames(1);
    ASSERT_TRUE(a.overlay.Captures()) << a.OnScreenLog();
    a.After(3.0);  // watched to the end: the reward arrives under the video
    ASSERT_TRUE(a.overlay.Shown().videoFinished);
    EXPECT_EQ(a.run.Manager()->Coins(), 400);

    // On the menu the close control lies over the PIPES button.
    const engine::vec2 close = a.overlay.CloseControl().Center();
    ASSERT_EQ(a.run.uiSystem->HitTest(close), a.run.Find("Pipes Button"));
    quick ? a.QuickClick(close) : a.Tap(close);
    a.After(0.0);
    a.run.Frames(2);
    EXPECT_FALSE(a.overlay.Captures());
    EXPECT_FALSE(a.run.Shows("Shop")) << "the close click opened the shop below it";
    EXPECT_EQ(a.run.State(), GameState::Menu);
    EXPECT_FALSE(a.run.Player()->IsCutting()) << "nor did the game take it for a cut";

    // The menu's own controls answer the next press as before.
    a.run.Press("Pipes Button");
    EXPECT_TRUE(a.run.Shows("Shop"));
  }
}

TEST(PressOwnership, AHoldBegunDuringTheRunPressesNothingOnTheScreensThatComeUpUnderIt) {
  struct Case {
    const char* name;
    int earlierGameOvers;  // the 3rd game over brings an interstitial, the 4th the rating prompt
    const char* releasedOver;
  };
  for (const Case& c : {Case{"the revive offer", 0, "Revive Button"}, Case{"the rating prompt", 3, "Rate"},
                        Case{"an interstitial", 2, "Revive Button"}}) {
    SCOPED_TRACE(c.name);
    AdvertisedRun a;
    a.BootLoaded();
    GameManager::playTimes = c.earlierGameOvers;
    // The start press is also the run's first input: held, it cuts until the cutter breaks.
    const engine::vec2 hold(270.0f, 700.0f);
    engine::Input::Inject(engine::InputEvent::PressAt(hold));
    a.run.Frames(1);
    ASSERT_EQ(a.run.State(), GameState::Game);
    ASSERT_TRUE(a.run.Player()->IsCutting());
    ASSERT_TRUE(a.run.RunUntil([&] { return a.run.State() == GameState::GameOver; }, 4000));

    // Let go half a second later, over a control that came up under the held pointer.
    a.run.Frames(30);
    const engine::vec2 over = At(a, c.releasedOver);
    engine::Input::Inject(engine::InputEvent::MoveTo(over));
    a.run.Frames(1);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(over));
    a.run.Frames(2);
    if (a.overlay.Captures()) {
      // The interstitial: closed with a quick click, which reaches nothing below either.
      a.QuickClick(a.overlay.CloseControl().Center());
      a.After(0.0);
    }
    a.run.Frames(2);
    EXPECT_FALSE(a.overlay.Captures()) << "no video was asked for";
    EXPECT_EQ(a.OnScreenLog().find("Rewarded was loaded"), std::string::npos) << a.OnScreenLog();
    EXPECT_EQ(Store().GetInt("isRating", 0), 0);
    EXPECT_EQ(a.run.State(), GameState::GameOver);
    EXPECT_EQ(a.run.Shows("Rating"), c.earlierGameOvers == 3) << "the prompt stays until answered";
  }
}

TEST(PressOwnership, AChestPressedAsAnInterstitialComesUpOpensWhenLetGoOverIt) {
  AdvertisedRun a;
  Store().SetInt("key_amount", 3);
  a.BootLoaded();
  a.run.Press("Start Button");
  a.run.Manager()->GameOver(true);
  a.run.Frames(1);
  a.run.Press("Chests Button");
  ASSERT_TRUE(a.run.Shows("Key Chests"));

  // The fifth chest of the program's run brings an interstitial half a second later.
  spinward::RewardItem::openTimes = 4;
  a.run.Press(a.run.Find("Chest 1")->FindChild("Closed"), "Chest 1");
  ASSERT_EQ(Store().GetInt("key_amount", -1), 2);

  // The next chest is pressed before the advert comes and let go under it.
  engine::SceneObject* chest = a.run.Find("Chest 2")->FindChild("Closed");
  a.run.uiSystem->Layout();
  const engine::vec2 at = spinward::ui::PressPoint(*chest);
  engine::Input::Inject(engine::InputEvent::PressAt(at));
  a.run.Frames(1);
  ASSERT_TRUE(a.run.RunUntil([&] { return a.overlay.Captures(); }, 60));
  engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
  a.run.Frames(1);
  EXPECT_EQ(Store().GetInt("key_amount", -1), 1) << "the chest tap was swallowed by the advert";
  EXPECT_FALSE(a.run.Find("Chest 2")->FindChild("Closed")->ActiveSelf());

  // A tap begun over the advert is the advert's: the chest under it stays shut.
  a.run.uiSystem->Layout();
  a.Tap(spinward::ui::PressPoint(*a.run.Find("Chest 3")->FindChild("Closed")));
  EXPECT_TRUE(a.overlay.Captures());
  EXPECT_EQ(Store().GetInt("key_amount", -1), 1);
  a.Tap(a.overlay.CloseControl().Center());
  a.After(0.0);
  EXPECT_FALSE(a.overlay.Captures());
  EXPECT_EQ(Store().GetInt("key_amount", -1), 1);
  EXPECT_EQ(a.run.Errors(), std::vector<std::string>{});
}

}  // namespace
