// The overlay over a running game: a full-screen advert holds game time and keeps the pointer from
// the game until its close control is clicked; a banner holds nothing. Then its pixels, drawn by
// offscreen GL above a scene.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/TextRaster.h"
#include "platform/ads/AdOverlay.h"
#include "tests/engine/render/GlFixture.h"

namespace {

using platform::AdScreen;

// Frame passes this to the runtime as the length of one frame, so Frame(30) is half a second of
// runtime time. The advertising clock is separate and moves only through AdvanceSeconds.
constexpr float kFrame = 1.0f / 60.0f;

// A running game with an overlay, shared by the tests below. Member order matters: the network is
// built on the clock and the overlay on the network, so they are declared in that order and
// destroyed in reverse.
struct Overlaid {
  engine::LogCapture log;
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  // Every request fills and is due at once, so a load needs one Settle and no movement of the
  // clock. The five seconds are what the countdown tests reckon with.
  platform::SimulatedAdNetwork network{{.fillRate = 1.0, .latencySeconds = 0.0, .videoSeconds = 5.0}, clock};
  engine::InputSystem input;
  engine::Runtime runtime;
  platform::AdOverlay overlay{network, nullptr};
  std::shared_ptr<platform::Interstitial> interstitial;
  std::shared_ptr<platform::BannerView> banner;
  int rewards = 0;  // on the worker thread, read after Settle

  // Initialize has to come before the first load, since a load on an uninitialised network fails.
  // The reward handler captures this, so the object must stay where it was built.
  Overlaid() {
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    runtime.AddSystem(overlay, platform::AdOverlay::kSystemOrder);
    runtime.StartScene([](engine::Scene& scene) { scene.Create("World"); });
    network.Initialize("app");
    network.GetRewardedVideo().OnAdRewarded.Subscribe([this](const platform::AdEventArgs&) { ++rewards; });
  }
  // The overlay is declared after the runtime and so is destroyed before it; both systems are
  // taken out here while everything still exists.
  ~Overlaid() {
    runtime.RemoveSystem(overlay);
    runtime.RemoveSystem(input);
  }
  void Frame(int frames = 1) { runtime.Run(frames, kFrame); }
  // Show does nothing on an advert that has not loaded, so Settle must deliver the load first.
  void ShowInterstitial() {
    interstitial = network.CreateInterstitial("i");
    interstitial->LoadAd(network.BuildRequest());
    network.Settle();
    interstitial->Show();
  }
  void ShowVideo() {
    network.GetRewardedVideo().LoadAd(network.BuildRequest(), "v");
    network.Settle();
    network.GetRewardedVideo().Show();
  }
  // There is no Show call here, because a loaded banner puts itself on screen.
  void ShowBanner() {
    banner = network.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Bottom);
    banner->LoadAd(network.BuildRequest());
    network.Settle();
  }
  // The flags are pressed and released: a click is a press and then a release at the same point.
  // It goes straight to the overlay, past the input system, and Settle then lets the worker
  // deliver what the click caused, such as the closed event.
  void Click(engine::vec2 at) {
    overlay.HandlePointer(at, true, false);
    overlay.HandlePointer(at, false, true);
    network.Settle();
  }
  engine::vec2 CloseCentre() const { return overlay.CloseControl().Center(); }
  double GameTime() const { return runtime.GetTime().time; }
};

TEST(Overlay, AFullScreenAdvertHoldsGameTimeAndThePointerUntilItsCloseIsClicked) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "rewarded video" : "interstitial");
    Overlaid o;
    o.Frame(10);
    video ? o.ShowVideo() : o.ShowInterstitial();
    o.Frame();  // the frame it appears in still ran on game time
    // Taken after the frame in which the advert appeared, so the thirty frames that follow must
    // add exactly nothing to it.
    const double shownAt = o.GameTime();
    const double realAt = o.runtime.GetTime().unscaledTime;
    engine::Input::Inject(engine::InputEvent::Press());
    o.Frame(30);
    EXPECT_EQ(o.GameTime(), shownAt) << "game time stands still";
    EXPECT_GT(o.runtime.GetTime().unscaledTime, realAt) << "real time goes on";
    EXPECT_TRUE(engine::Input::RawPointer().held);
    EXPECT_FALSE(engine::Input::PointerHeld()) << "the game does not see the press";
    // Let go before the clicks below, so that the press injected at the end of the test is a new
    // one and shows up as PointerDown.
    engine::Input::Inject(engine::InputEvent::Release());
    o.Frame();

    o.Click(engine::vec2(5.0f, 5.0f));  // beside the close control
    o.Frame();
    EXPECT_TRUE(o.overlay.Captures());
    // Neither half of a click is one: pressed on it and released beside it, or a swipe that began
    // beside it and ended on it (which must not forfeit a video's reward).
    o.overlay.HandlePointer(o.CloseCentre(), true, false);
    o.overlay.HandlePointer(engine::vec2(5.0f, 5.0f), false, true);
    o.network.Settle();
    o.Frame();
    EXPECT_TRUE(o.overlay.Captures()) << "pressed on close, released beside it";
    o.overlay.HandlePointer(engine::vec2(5.0f, 5.0f), true, false);
    // Neither flag is set: the pointer moves onto the control while still held, which makes this a
    // swipe.
    o.overlay.HandlePointer(o.CloseCentre(), false, false);
    o.overlay.HandlePointer(o.CloseCentre(), false, true);
    o.network.Settle();
    o.Frame();
    EXPECT_TRUE(o.overlay.Captures()) << "pressed beside close, released on it";

    o.Click(o.CloseCentre());
    // Checked before another frame runs: the click itself ends the capture.
    EXPECT_FALSE(o.overlay.Captures());
    o.Frame(2);
    EXPECT_GT(o.GameTime(), shownAt) << "game time runs again";
    engine::Input::Inject(engine::InputEvent::Press());
    o.Frame();
    EXPECT_TRUE(engine::Input::PointerDown()) << "and the game has its pointer back";
    // The manual clock never moved, so the video was closed at zero of its five seconds.
    EXPECT_EQ(o.rewards, 0) << "closed before the end";
  }
}

// Each key gets a fresh fixture and advert, so one key's close cannot stand in for another's.
TEST(Overlay, TheBackAndSubmitKeysCloseAFullScreenAdvertAndTheInterfaceBelowGetsNoneOfThem) {
  for (engine::Key key : {engine::Key::Escape, engine::Key::Backspace, engine::Key::PadB, engine::Key::Enter,
                          engine::Key::Space, engine::Key::PadA}) {
    SCOPED_TRACE(std::string(engine::KeyName(key)));
    Overlaid o;
    o.ShowInterstitial();
    o.Frame();
    ASSERT_TRUE(o.overlay.Captures());
    engine::Input::Inject(engine::InputEvent::KeyPress(key));
    o.Frame();
    o.network.Settle();
    EXPECT_FALSE(o.overlay.Captures());
    // Read in the same frame state that closed the advert, with the key still down. Captures is
    // already false by now, so ForInterface has to hold the key back for a reason other than an
    // advert being on screen.
    engine::NavFrame keys = engine::NavFrame::FromKeys();
    EXPECT_TRUE(keys.used);
    const engine::NavFrame below = o.overlay.ForInterface(keys);
    EXPECT_FALSE(below.back || below.submitDown) << "the key closed the advert; it presses nothing below";
    EXPECT_TRUE(below.used) << "the interface still learns that keys are in use (its ring)";
    engine::Input::Inject(engine::InputEvent::KeyRelease(key));
    o.Frame();
  }
}

TEST(Overlay, TheVideoCountsDownAndItsCloseAtTheEndKeepsTheReward) {
  Overlaid o;
  o.ShowVideo();
  // 5.0 - 3.2 leaves 1.8 seconds. Nothing falls due at this point, so no Settle is needed; the
  // frame alone brings the countdown up to date.
  o.clock->AdvanceSeconds(3.2);
  o.Frame();
  EXPECT_DOUBLE_EQ(o.overlay.Shown().videoRemaining, 1.8);
  o.clock->AdvanceSeconds(1.8);
  // The clock now stands at the full 5.0 seconds, and Settle makes the worker deliver the reward
  // before it is counted.
  o.network.Settle();
  o.Frame();
  EXPECT_TRUE(o.overlay.Shown().videoFinished);
  EXPECT_EQ(o.rewards, 1);
  // Click settles the network too, so a second reward sent by the close would already be counted
  // in the next check.
  o.Click(o.CloseCentre());
  EXPECT_EQ(o.rewards, 1);
  EXPECT_FALSE(o.overlay.Captures());
}

// While a scene waits at its activation gate (a loading screen) the overlay draws the texts of
// every advert screen ahead, one screen a frame: the banner, the interstitial and the video at
// each second of its countdown and at its end then draw no text when they first show.
TEST(Overlay, AWaitingSceneGivesTheOverlayTimeToDrawEveryAdvertTextAhead) {
  Overlaid o;  // its own overlay draws nothing; this one draws into a renderer without pixels
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  platform::AdOverlay drawn(o.network, render.get());
  o.runtime.AddSystem(drawn, platform::AdOverlay::kSystemOrder);
  o.runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  o.runtime.RegisterScene(1, "Play", [](engine::Scene& scene) { scene.Create("Track"); });
  std::shared_ptr<engine::AsyncSceneLoad> load = o.runtime.LoadSceneAsync("Play");
  load->SetActivationAllowed(false);
  o.Frame(8);  // the banner, the interstitial, five seconds of video and its end
  load->SetActivationAllowed(true);
  o.Frame();
  ASSERT_EQ(o.runtime.ActiveScene().Name(), "Play");

  // The baseline is taken once the new scene is active, so texts drawn during the wait are not
  // counted and a single later one breaks the equality at the end.
  const std::uint64_t before = engine::text::RenderCount();
  o.ShowBanner();
  o.Frame(2);
  o.ShowInterstitial();
  o.Frame(2);
  // The interstitial has to leave the screen before the video takes its turn.
  o.network.CloseFullScreen();
  o.Frame();
  o.ShowVideo();
  // Six passes draw the video at 0, 1, 2, 3, 4 and 5 seconds. The pass for second 4 moves the
  // clock to 5 and settles, so the last pass already draws the finished state.
  for (int second = 0; second <= 5; ++second) {
    o.Frame();
    o.clock->AdvanceSeconds(1.0);
    o.network.Settle();
  }
  o.Frame();
  EXPECT_TRUE(drawn.Shown().videoFinished);
  EXPECT_EQ(engine::text::RenderCount(), before) << "an advert screen drew a text when it first showed";
  // Both systems are locals declared after the fixture and are destroyed before its runtime, so
  // they must be taken out here.
  o.runtime.RemoveSystem(*render);
  o.runtime.RemoveSystem(drawn);
}

TEST(Overlay, ABannerHoldsNoTimeAndTakesOnlyThePressesOnIt) {
  Overlaid o;
  // The overlay is fed the raw pointer, not the game's view of it, so it still sees a press that
  // it keeps from the game.
  o.overlay.SetPointerSource([] {
    engine::PointerState raw = engine::Input::RawPointer();
    return engine::PointerFrame{raw.position, raw.down, raw.up, raw.held};
  });
  o.ShowBanner();
  o.Frame();
  EXPECT_TRUE(o.overlay.Shown().banner);
  EXPECT_FALSE(o.overlay.Captures());
  const double before = o.GameTime();
  const engine::Rect strip = platform::AdOverlay::LayoutFor(o.overlay.ScreenSize()).banner;
  struct Case {
    const char* name;
    engine::vec2 at;
    bool game;  // the game sees the press
  };
  for (const Case& c : {Case{"above the strip", engine::vec2(270.0f, 400.0f), true},
                        Case{"on the strip", strip.Center(), false}}) {
    SCOPED_TRACE(c.name);
    engine::Input::Inject(engine::InputEvent::PressAt(c.at));
    o.Frame();
    EXPECT_EQ(engine::Input::PointerDown(), c.game);
    // The two answers must be opposites: a press goes either to the overlay or to the game.
    EXPECT_EQ(o.overlay.TakesPointer(), !c.game);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(c.at));
    o.Frame(2);
  }
  EXPECT_GT(o.GameTime(), before);
}

TEST(Overlay, TheCloseControlSitsInsideTheCardOnEveryScreenShape) {
  struct Case {
    glm::ivec2 screen;
    float bannerHeight;  // the standard banner's proportion, at least a finger high, at most 12 %
  };
  // The height is the width times 50/320, raised to at least 40 and then capped at 12 % of the
  // screen height. 540 wide gives 84.375; 1280 gives 200, capped to 86.4 on a height of 720; 200
  // gives 31.25, raised to 40. At 240x320 the cap wins over the minimum: 37.5 becomes 40, then
  // 38.4.
  const Case cases[] = {
      {{540, 960}, 84.375f}, {{1080, 1920}, 168.75f}, {{1280, 720}, 86.4f},
      {{320, 480}, 50.0f},   {{240, 320}, 38.4f},     {{200, 960}, 40.0f},
  };
  for (const Case& c : cases) {
    const glm::ivec2 screen = c.screen;
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    platform::AdOverlay::Layout layout = platform::AdOverlay::LayoutFor(screen);
    const engine::Rect card = layout.panel;
    // With two opposite corners inside the card, the whole control is inside.
    EXPECT_TRUE(card.Contains(layout.close.Min()) && card.Contains(layout.close.Max()));
    EXPECT_GE(layout.close.size.y, 44.0f) << "big enough for a finger";
    EXPECT_FLOAT_EQ(layout.banner.Max().y, static_cast<float>(screen.y)) << "the strip sits at the bottom";
    EXPECT_FLOAT_EQ(layout.banner.size.x, static_cast<float>(screen.x));
    EXPECT_FLOAT_EQ(layout.banner.size.y, c.bannerHeight);
    EXPECT_LE(layout.banner.size.y, static_cast<float>(screen.y) * 0.12f) << "it leaves the game in view";
  }
}

// --- pixels ----------------------------------------------------------------------------------------------

class OverlayPixels : public ::testing::Test {
 protected:
  // The window and renderer are opened once and shared by the suite's tests through the static
  // members. A failure is kept in error_ for SetUp to report.
  static void SetUpTestSuite() {
    if (!window_) render_test::OpenOffscreenGl(540, 960, window_, render_, error_);
  }
  void SetUp() override {
    ASSERT_TRUE(window_ && render_) << "offscreen GL is not available: " << error_;
    render_->SetViewportSize(window_->DrawableSize());
    o_.runtime.AddSystem(*render_, engine::RenderSystem::kSystemOrder);
    render_->AddPass(overlay_, engine::RenderSystem::kOverlayPass);
  }
  // The renderer outlives each test but the overlay and runtime do not, so both links are undone
  // here. GoogleTest calls TearDown even after a failed assertion in SetUp, hence the check for a
  // missing renderer.
  void TearDown() override {
    if (!render_) return;
    render_->RemovePass(overlay_);
    o_.runtime.RemoveSystem(*render_);
  }
  // Renders a frame; SPINWARD_SHOTS=DIR keeps it as DIR/<name>.png for a look.
  void Frame(const char* name) {
    o_.Frame();
    ASSERT_TRUE(render_->ReadPixels(size_, pixels_));
    if (const char* dir = std::getenv("SPINWARD_SHOTS"))
      render_->Screenshot(std::string(dir) + "/" + name + ".png");
  }
  // Brightness of the pixel at fractions of the screen (y down).
  int Light(float fx, float fy) const {
    // Needs a Frame first, which fills size_ and pixels_. On 540x960, (0.5, 0.5) becomes x = 269
    // and y = 479; scaling by size - 1 keeps a fraction of 1.0 on the last pixel.
    const int x = static_cast<int>(fx * static_cast<float>(size_.x - 1));
    const int y = static_cast<int>(fy * static_cast<float>(size_.y - 1));
    // Rows are stored one after another with four bytes a pixel: (479 * 540 + 269) * 4 = 1035716.
    // The fourth byte is left out of the average.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) + x) * 4;
    return (pixels_[i] + pixels_[i + 1] + pixels_[i + 2]) / 3;
  }

  Overlaid o_;
  // Draws the network's screen only: the fixture's own overlay has no render system.
  platform::AdOverlay& overlay_ = o_.overlay;

 private:
  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderSystem* render_ = nullptr;
  static inline std::string error_;
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> pixels_;
};

TEST_F(OverlayPixels, TheBannerIsADarkStripAlongTheBottomOnly) {
  Frame("none");
  // Measured without an advert, so the equality below shows that the banner leaves the middle of
  // the screen untouched.
  const int sky = Light(0.5f, 0.5f);
  o_.ShowBanner();
  Frame("banner");
  // 0.985 falls on row 944, below the strip's top edge at 960 - 84.375 = 875.625.
  EXPECT_LT(Light(0.02f, 0.985f), 80) << "the strip";
  EXPECT_EQ(Light(0.5f, 0.5f), sky) << "the game above it shows";
}

TEST_F(OverlayPixels, AFullScreenAdvertCoversTheGameWithItsCard) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "interstitial");
    video ? o_.ShowVideo() : o_.ShowInterstitial();
    // Leaves the video 3.5 seconds, so it is drawn in mid-countdown.
    o_.clock->AdvanceSeconds(1.5);
    Frame(video ? "video" : "interstitial");
    EXPECT_LT(Light(0.02f, 0.02f), 40) << "the shade covers the corners";
    EXPECT_GT(Light(0.2f, 0.2f), 200) << "the card is light";
    // CloseControl is in pixels and Light takes fractions, so the centre is divided by the 960
    // rows the window was opened with.
    EXPECT_LT(Light(0.5f, (o_.overlay.CloseControl().Center().y) / 960.0f), 120)
        << "the close control is dark";
    // Both passes share one fixture, so the interstitial must be closed before the video is shown.
    o_.Click(o_.CloseCentre());
  }
}

}  // namespace
