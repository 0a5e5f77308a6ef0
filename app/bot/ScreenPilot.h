#pragma once
// The bot's way through the screens: the one place that knows them. A control is found as a player
// finds it, by what it shows (the text of a label on it) or, for a control without words, by its
// object's name; the bot presses and releases the pointer over the middle of its rectangle, a
// reaction time after the control came into view.
//
// Today the game has one stand-in control, a full-screen button that starts the run in the menu
// ("Tap to start") and the next attempt after a run ("Tap to play again"). When the real screens
// land, each of their controls is one more entry in kControls, in the order the bot prefers them
// (take or double the reward, open chests while keys are held, the prop box, an affordable skin,
// a rewarded video, a revive now and then).

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace spinward::bot {

enum class ControlRole {
  StartsAttempt,  // starts a run: the screens of the last attempt are behind the player
  Continues,      // any other step through the screens
};

struct ControlSpec {
  std::string_view objectName;  // empty: match by label only
  std::string_view labelText;   // empty: match by name only
  ControlRole role;
};

inline constexpr ControlSpec kControls[] = {
    {"Start Button", "", ControlRole::StartsAttempt},
};

struct Offer {
  const ControlSpec* control = nullptr;
  glm::vec2 at{0.0f};  // the middle of its rectangle, in window units (where the pointer goes)
  bool ready = false;  // in view for a reaction time: the bot may press now
};

class ScreenPilot {
 public:
  ScreenPilot(int reactionFrames, std::uint64_t seed);

  // The control the screens offer now (the first of kControls in view), or nothing during the run.
  std::optional<Offer> Look(const engine::Runtime& runtime);

  // Drives one tap: call each frame while Tapping(); injects the press and, a few frames later, the
  // release at the same place.
  void StartTap(const Offer& offer);
  bool Tapping() const { return tapFrames_ > 0; }
  void ContinueTap();

  // A visible, interactable button matching `spec` (exposed for tests).
  static engine::SceneObject* Find(const engine::Runtime& runtime, const ControlSpec& spec);

 private:
  static constexpr int kTapFrames = 3;  // press, hold, release

  int reactionFrames_;
  std::mt19937_64 random_;
  engine::Ref<engine::SceneObject> inView_;
  int inViewFrames_ = 0;
  int waitFrames_ = 0;
  glm::vec2 tapAt_{0.0f};
  int tapFrames_ = 0;
};

}  // namespace spinward::bot
