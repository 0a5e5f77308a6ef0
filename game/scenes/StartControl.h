#pragma once
// STAND-IN for the start menu and the game-over screen until the panel switcher is built: one
// full-screen button that starts the run from the menu ("Tap to start") and, a moment after a run
// ends, starts the next attempt ("Tap to play again"). Hidden while the run is under way, so that
// presses reach the cutter. It sits on the canvas and shows or hides the button object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class StartControl : public engine::Component {
  ENGINE_COMPONENT(StartControl)
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Label> title;
  engine::Ref<engine::Label> hint;
  float retryDelay = 1.2f;  // seconds after a game over before the button offers the next attempt

  // What a click does: start the run in the menu, the next attempt after a game over.
  void Press();

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  float overFor_ = 0.0f;
};

}  // namespace spinward
