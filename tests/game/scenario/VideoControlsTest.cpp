// The controls that ask for a rewarded video show whether one is ready: dimmed while none is, and a
// press then says so in one line; without adverts none of them is shown at all, and every screen
// still has its way on.

#include <gtest/gtest.h>

#include <string>

#include "game/screens/VideoButton.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/ads/AdvertisedRun.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::Notice;
using spinward::VideoButton;

using scenario::Store;

const VideoButton* Video(const ScreenRun& run, std::string_view name) {
  engine::SceneObject* object = run.Find(name);
  return object ? object->Get<VideoButton>() : nullptr;
}

TEST(VideoControls, DimmedWhileTheNetworkHasNoVideoAndLitOnceOneHasLoaded) {
  scenario::AdvertisedRun a;
  a.run.Boot(/*withAds=*/false);  // the real services; the first video takes a second to load
  a.run.Frames(2);
  const VideoButton* coins = Video(a.run, "Coins Video Button");
  ASSERT_NE(coins, nullptr) << "adverts are on: the control shows";
  EXPECT_TRUE(coins->Dimmed());
  a.run.Press("Coins Video Button");
  ASSERT_TRUE(Notice::Instance()->Showing()) << "a press with no video says so";
  EXPECT_EQ(Notice::Instance()->Text(), "No video is ready yet. Try again in a moment.");
  EXPECT_FALSE(a.overlay.Captures());
  EXPECT_NE(a.OnScreenLog().find("视频广告未加载！"), std::string::npos) << "the request went out as before";
  EXPECT_TRUE(a.run.RunUntil([] { return !Notice::Instance()->Showing(); }, 200)) << "the line goes again";

  a.After(1.0);  // loaded
  a.run.Frames(1);
  EXPECT_FALSE(coins->Dimmed());
  a.run.Press("Coins Video Button");
  a.run.Frames(1);
  EXPECT_TRUE(a.overlay.Captures()) << "the video shows";
  EXPECT_FALSE(Notice::Instance()->Showing());
}

TEST(VideoControls, TheResultsVideoControlsAreDimmedWhenNoVideoComes) {
  for (bool won : {false, true}) {
    const char* name = won ? "Double Button" : "Revive Button";
    SCOPED_TRACE(name);
    ScreenRun run;
    run.Boot();
    run.ads->grant = false;  // no video will come
    run.Press("Start Button");
    run.Manager()->SetScore(30);  // a reward to double
    run.Manager()->GameOver(won);
    run.Frames(2);
    ASSERT_NE(Video(run, name), nullptr);
    EXPECT_TRUE(Video(run, name)->Dimmed());
    run.Press(name);
    EXPECT_TRUE(Notice::Instance()->Showing());
    run.ads->grant = true;
    run.Frames(1);
    EXPECT_FALSE(Video(run, name)->Dimmed());
  }
}

TEST(VideoControls, WithoutAdvertsNoVideoControlIsShownAndEveryScreenStillGoesOn) {
  ScreenRun run;
  Store().SetInt("key_amount", 3);
  run.Boot(/*withAds=*/false);  // no network is installed: --no-ads
  run.Frames(2);
  EXPECT_FALSE(run.Shows("Coins Video Button"));
  run.Press("Start Button");
  spinward::GameManager::playTimes = 5;  // a win that brings the prop box
  run.Manager()->GameOver(true);
  run.Frames(2);
  ASSERT_TRUE(run.Shows("Prop Box"));
  EXPECT_FALSE(run.Shows("Open"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Find("Prop Box")->FindChild("No Thanks")->ActiveSelf(); }, 400));
  run.Press(run.Find("Prop Box")->FindChild("No Thanks"), "the box's No Thanks");
  run.Press("Chests Button");
  for (const char* chest : {"Chest 1", "Chest 2", "Chest 3"})
    run.Press(run.Find(chest)->FindChild("Closed"), chest);
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks"); }, 240));
  EXPECT_FALSE(run.Shows("Video Keys"));
  run.Press("No Thanks");
  ASSERT_TRUE(run.Shows("Reward Offer"));
  EXPECT_FALSE(run.Shows("Double Button"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 240));
  run.Press("No Thanks Button");
  if (run.Shows("Unlock Item")) {  // the chests' coins bought a skin's price
    ASSERT_TRUE(run.RunUntil([&] { return run.Shows("Next Button"); }, 240));
    run.Press("Next Button");
  }
  run.Frames(2);
  EXPECT_EQ(run.State(), GameState::Menu) << "the next run";
  EXPECT_FALSE(run.Shows("Coins Video Button"));

  run.Press("Start Button");
  engine::Input::Inject(engine::InputEvent::PressAt({270.0f, 700.0f}));
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::GameOver; }, 4000));
  engine::Input::Inject(engine::InputEvent::ReleaseAt({270.0f, 700.0f}));
  run.Frames(2);
  EXPECT_TRUE(run.Shows("Lost"));
  EXPECT_FALSE(run.Shows("Revive Button"));
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

}  // namespace
