#pragma once
// The bot's way through the screens: the one place that knows them. A control is found as a player
// finds it, by what it shows (the text of a label on it) or, for a control without words, by its
// object's name; it counts as in view only where a press on its middle would reach it (nothing lies
// over it). The bot presses and releases the pointer over that middle, a reaction time after the
// control came into view.
//
// kControls lists every control the bot uses, in the order it prefers them when several are in
// view: what covers a screen (the rating prompt) before the screen, the prop box and the chests
// before the result under them, a revive now and then before the coin reward, the reward doubled by
// a video before the reward taken once, a skin bought now and then before the next run, the shop
// now and then before the start of the run.
//
// The simulated network's adverts lie over everything, the interface too: the bot closes an
// interstitial through its close control, a reaction time after it came, and watches a rewarded
// video to the end of its countdown before it closes it (closing earlier would forfeit the reward).
// A video that never ends is closed kAdvertGraceSeconds past its length (on the run's clock: frames
// of 1/60 s headless, real time in a window), and the log says so.
//
// A control that asks for a rewarded video is pressed once per life of the scene; the bot then waits
// for the video to cover it or for the screen to move on, at most kVideoWaitFrames. When neither
// comes (no ad services, no video to show) it says so on the log and takes the plain path: the next
// control of the table, which for every video is the way on without it ("No thanks", the start).

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace platform {
class AdOverlay;
}  // namespace platform

namespace spinward::bot {

struct ControlSpec {
  std::string_view objectName{};  // empty: match by label only
  std::string_view labelText{};   // empty: match by name only
  int chancePercent = 100;        // drawn once a scene life, when it first comes into view
  int pressesPerScene = 0;        // at most this many presses a scene life (or attempt); 0: any
  bool needsKey = false;          // pressed only while a key is held (a chest)
  bool asksVideo = false;         // asks for a rewarded video (see above)
  bool anyOfThem = false;         // several share the name (the shop's cells): the bot picks one
  bool perAttempt = false;        // its draw and presses hold from the start of one run to the next,
                                  // over scene lives (the shop's way back starts the scene again)
};

// The close control of an advert on the overlay: not an object of a scene, so not in the table.
inline constexpr ControlSpec kAdvertClose{.objectName = "advert close"};

inline constexpr ControlSpec kControls[] = {
    // Over everything: the rating prompt, declined.
    {.objectName = "Later"},
    // The prop box: its prize collected, else its video asked for once, else declined.
    {.objectName = "Collect"},
    {.objectName = "Open", .pressesPerScene = 1, .asksVideo = true},
    // The key chests: one opened per key held; once the keys are spent, now and then the video for
    // three more, else the decline (the prop box's too: both are "No Thanks").
    {.objectName = "Closed", .needsKey = true},
    {.objectName = "Video Keys", .chancePercent = 30, .pressesPerScene = 1, .asksVideo = true},
    {.objectName = "No Thanks"},
    // The result: now and then a revive, the way into the chests, the coin reward doubled by a video,
    // else taken once; now and then the skin on offer bought, else the next run.
    {.objectName = "Revive Button", .chancePercent = 35, .pressesPerScene = 1, .asksVideo = true},
    {.objectName = "Chests Button"},
    {.objectName = "Double Button", .pressesPerScene = 1, .asksVideo = true},
    {.objectName = "No Thanks Button"},
    {.objectName = "Unlock Item", .chancePercent = 40, .pressesPerScene = 1},
    {.objectName = "Next Button"},
    // The shop: one of its cells pressed (a skin bought when it is affordable), then back.
    {.objectName = "Skin Cell", .pressesPerScene = 1, .anyOfThem = true},
    {.objectName = "Back"},
    // The menu: now and then the coins video or the shop, then the run.
    {.objectName = "Coins Video Button", .chancePercent = 10, .pressesPerScene = 1, .asksVideo = true},
    {.objectName = "Rings Button", .chancePercent = 4, .pressesPerScene = 1, .perAttempt = true},
    {.objectName = "Pipes Button", .chancePercent = 4, .pressesPerScene = 1, .perAttempt = true},
    {.objectName = "Start Button"},
};

struct Offer {
  const ControlSpec* control = nullptr;  // null while the bot waits for a video
  int index = -1;                        // the control's in the table; -1 for kAdvertClose
  glm::vec2 at{0.0f};  // the middle of its rectangle, in window units (where the pointer goes)
  bool ready = false;  // in view for a reaction time: the bot may press now
};

class ScreenPilot {
 public:
  static constexpr int kVideoWaitFrames = 150;  // 2.5 s
  static constexpr double kAdvertGraceSeconds = 10.0;

  // `controls` is kControls but in tests; it is copied.
  ScreenPilot(int reactionFrames, std::uint64_t seed, std::span<const ControlSpec> controls = kControls);

  // What the screens offer now: the first of the controls in view that the bot means to press,
  // an offer without a control while it waits for a video it asked for, or nothing (the run).
  std::optional<Offer> Look(const engine::Runtime& runtime);

  // An advert covers the game: game time stands still, and the bot is watching.
  bool AdvertShown() const { return advertShown_; }

  // A run began: the choices made once an attempt are made again from now on.
  void NewAttempt();

  // Drives one tap: call each frame while Tapping(); injects the press and, a few frames later, the
  // release at the same place.
  void StartTap(const Offer& offer);
  bool Tapping() const { return tapFrames_ > 0; }
  void ContinueTap();

  // The `skip`-th (modulo their number) visible, interactable button matching `spec`, or null
  // (exposed for tests).
  static engine::SceneObject* Find(const engine::Runtime& runtime, const ControlSpec& spec, int skip = 0);
  // Where a press reaches `object`'s button (its middle, in the UI's pixels), or nothing when
  // something lies over it; Reachable tells whether there is such a place.
  static std::optional<glm::vec2> PressPoint(const engine::Runtime& runtime,
                                             const engine::SceneObject& object);
  static bool Reachable(const engine::Runtime& runtime, const engine::SceneObject& object);

 private:
  static constexpr int kTapFrames = 3;  // press, hold, release

  // What the bot decided about each control in this life of the scene.
  struct Choice {
    int presses = 0;
    int wanted = -1;  // -1 not drawn yet, 0 passed over, 1 pressed when in view
    int pick = 0;     // which of several of that name
  };
  // The canvases at the roots of the scenes, looked up once a frame.
  struct Canvases {
    std::array<engine::SceneObject*, 8> roots{};
    std::size_t count = 0;
    std::size_t Gather();
    std::span<engine::SceneObject* const> Span() const { return {roots.data(), count}; }
  };

  void NewSceneLife(const engine::Runtime& runtime);
  // Finds every control of the table in view in one walk of the shown canvases (inSight_).
  void SeeControls();
  void Collect(engine::SceneObject& object);
  bool Wants(std::size_t index);
  std::optional<Offer> LookAtAdvert(const engine::Runtime& runtime, const platform::AdOverlay& adverts);
  // The video wait: true while it lasts.
  bool WaitingForVideo(const engine::Runtime& runtime);

  int reactionFrames_;
  std::mt19937_64 random_;
  engine::Ref<engine::SceneObject> sceneMark_;  // the first object of the scene life the choices are for
  std::vector<ControlSpec> controls_;           // a copy: the table given may be a temporary
  std::vector<Choice> choices_;                 // one per control
  Canvases canvases_;
  // Per control of the table, the matches in view this frame in the order a walk meets them.
  std::vector<std::vector<engine::SceneObject*>> inSight_;
  engine::Ref<engine::SceneObject> inView_;
  int inViewFrames_ = 0;
  int waitFrames_ = 0;
  glm::vec2 tapAt_{0.0f};
  int tapFrames_ = 0;
  int tapped_ = -1;  // the table's control of the tap under way, if any
  engine::Ref<engine::SceneObject> videoControl_;
  std::size_t videoIndex_ = 0;
  int videoFrames_ = -1;  // frames waited for the video; -1 when none is awaited
  bool advertShown_ = false;
  bool advertOverdue_ = false;
  double advertSince_ = 0.0;  // the run's real time (unscaled seconds) when the advert came
  int advertFrames_ = 0;      // frames the close control has been worth pressing
};

}  // namespace spinward::bot
