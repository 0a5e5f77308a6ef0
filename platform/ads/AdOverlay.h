#pragma once
// What the simulated network shows the player, drawn above the game and its interface (the render
// system's overlay pass): a banner strip along the bottom, a full-screen interstitial with a close
// control, and a rewarded video with its countdown and a close control that forfeits the reward
// until the countdown has ended. Every overlay says plainly that it is a simulated advert.
//
// While an interstitial or a video is on screen the game below is held: game time is paused (see
// engine::Time::HoldPause) and the pointer is claimed from the game.
//
// A press belongs to where it began. One that begins on the banner, or while a full-screen advert
// covers the game, is the advert's until it is released, the frame of its release included: the
// interface below never sees it (ForInterface), even when its release closes the advert or its
// press and release fall in one frame (a quick click on a close control that lies over a button
// of the menu presses only the close control). A press that began on the game's interface before
// an advert came up stays the interface's: a chest pressed as an interstitial appears still opens
// when it is let go over it.
//
// Keys reach a full-screen advert before the interface below: its one control, close, is pressed by
// the back keys (Escape, Backspace, gamepad B) and the submit keys (Enter, Space, gamepad A), and
// the interface gets none of that frame's navigation (ForInterface). The close control wears the
// interface's focus ring while the player uses keys (SetFocusRingSource).
//
// Add it to the runtime at kSystemOrder (after input, before the UI system), so that a press on
// its close control is taken before anything else sees it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace platform {

class AdOverlay : public engine::FrameSystem, public engine::RenderPass {
 public:
  static constexpr int kSystemOrder = engine::UiSystem::kSystemOrder - 5;

  // Pixels, y down, for a screen of a given size.
  struct Layout {
    engine::Rect banner;  // the strip along the bottom
    engine::Rect panel;   // the full-screen advert's card
    engine::Rect close;   // its close control
  };
  static Layout LayoutFor(glm::ivec2 screen);

  // Draws into `render`'s overlay pass when given; the runtime it joins is the current one.
  AdOverlay(SimulatedAdNetwork& network, engine::RenderSystem* render);
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // What the overlays say, in the player's language (the game hands its texts over; these are the
  // English ones).
  struct Captions {
    std::string banner = "SIMULATED ADVERT · banner";
    std::string bannerNote = "not a real advert: a stand-in for testing";
    std::string heading = "SIMULATED ADVERT · 模拟广告";
    std::string video = "Rewarded video";
    std::string interstitial = "Interstitial";
    std::string rewardEarned = "Reward earned";
    std::string collect = "Close to collect your reward";
    std::string watch = "Watch to the end to earn the reward. Closing now earns nothing.";
    std::string interstitialNote = "A full-screen advert would show here. Nothing is bought or tracked.";
    std::string close = "Close";
    std::string closeForfeit = "Close (no reward)";
  };
  void SetCaptions(Captions captions);
  const Captions& CurrentCaptions() const { return captions_; }

  // The pointer in screen pixels, read at every BeginFrame (the driver's adapter).
  void SetPointerSource(std::function<engine::PointerFrame()> source) { source_ = std::move(source); }
  // The frame's navigation keys (read at every BeginFrame; the input system's keys when unset), and
  // whether the interface shows its focus ring.
  void SetNavigationSource(std::function<engine::NavFrame()> source) { navSource_ = std::move(source); }
  void SetFocusRingSource(std::function<bool()> shown) { ringShown_ = std::move(shown); }
  void HandlePointer(engine::vec2 position, bool down, bool up);
  // The screen size when there is no render system.
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }
  glm::ivec2 ScreenSize() const;

  // A full-screen advert covers the game.
  bool Captures() const { return shown_.fullScreen != AdScreen::FullScreen::None; }
  // The current press (or the one released this frame) is the overlay's: nothing below may act on it.
  bool TakesPointer() const { return ownsPress_; }
  // The pointer as the interface below may see it: without the overlay's press.
  engine::PointerFrame ForInterface(const engine::PointerFrame& frame) const {
    return TakesPointer() ? engine::PointerFrame{frame.position} : frame;
  }
  // The keys as the interface below may see them: none while a full-screen advert shows or took them.
  engine::NavFrame ForInterface(const engine::NavFrame& keys) const {
    return Captures() || keysTaken_ ? keys.Spent() : keys;
  }
  const AdScreen& Shown() const { return shown_; }
  // The close control on the current screen (pixels, y down).
  engine::Rect CloseControl() const { return LayoutFor(ScreenSize()).close; }

  void BeginFrame() override;
  void Draw(engine::RenderContext& context) override;
  // While a scene waits to be switched to (a loading screen): the captions and corner discs of
  // every advert screen are made ahead for the current screen size, one advert screen a frame, so
  // that no advert's first frame draws text.
  void PrepareAhead(engine::Scene& waiting) override;

 private:
  void Refresh();
  // Pixels per unit of the 540 x 960 layout the captions are sized in.
  static float Unit(glm::ivec2 screen);
  // The radius a rounded rectangle is drawn with, and the card's.
  static float RoundedRadius(const engine::Rect& rect, float radius);
  static float CornerRadius(const engine::Rect& panel, glm::ivec2 screen);
  // The card's band between its round corners, where it is wholly opaque: the whole pixels inside
  // it (y down).
  static engine::Rect OpaqueBand(glm::ivec2 screen);
  // Draws `shown` on a screen of `screen` pixels; without a context it only makes the pictures the
  // drawing would use.
  void Compose(engine::RenderContext* context, const AdScreen& shown, glm::ivec2 screen);
  void DrawRect(engine::RenderContext* context, const engine::Rect& rect, const engine::vec4& color,
                const engine::TexturePtr& texture = nullptr);
  // Text centred in `box`.
  // A rectangle with round corners of `radius` pixels, in an opaque colour: bands and four discs,
  // so no picture of the panel's own size is made (a few megabytes, and a hitch the first time).
  void DrawRounded(engine::RenderContext* context, const engine::Rect& rect, const engine::vec4& color,
                   float radius);
  void DrawText(engine::RenderContext* context, std::string_view text, int pixels, const engine::Rect& box,
                const engine::vec4& color);
  const engine::Material& MaterialFor(const engine::TexturePtr& texture);
  // Before the world: the card of a full-screen advert hides what the world and the interface draw
  // under it, so their depth there is set nearest (RenderContext::Cover) and they are not shaded.
  struct CoverPass : engine::RenderPass {
    explicit CoverPass(AdOverlay& overlay) : overlay(overlay) {}
    void Draw(engine::RenderContext& context) override;
    AdOverlay& overlay;
  };
  CoverPass coverPass_{*this};

  SimulatedAdNetwork& network_;
  engine::RenderSystem* render_;
  glm::ivec2 screen_{540, 960};
  std::function<engine::PointerFrame()> source_;
  std::function<engine::NavFrame()> navSource_;
  std::function<bool()> ringShown_;
  bool keysTaken_ = false;  // this frame's keys closed the advert
  AdScreen shown_;
  bool pressedClose_ = false;
  bool ownsPress_ = false;   // the current press began on the banner or over a full-screen advert
  bool pressEnded_ = false;  // it was released this frame: it stops being the overlay's in the next
  bool holdingPause_ = false;
  glm::ivec2 preparedFor_{-1};  // the screen size PrepareAhead made pictures for
  int screensPrepared_ = 0;
  // A handful of captions, each drawn once at each size; found by comparing, without building a key
  // string every frame.
  struct Caption {
    int pixels;
    std::string text;
    engine::TexturePtr texture;
  };
  std::vector<Caption> texts_;
  Captions captions_;
  std::map<const engine::Texture*, engine::MaterialPtr> materials_;
  engine::MaterialPtr plain_;
  // The corner discs by diameter, a few in all (the sprite cache's lookup builds a key string).
  std::vector<std::pair<int, engine::TexturePtr>> discs_;
};

}  // namespace platform
