#pragma once
// The ways back and out that a player without a mouse takes. Escape, Backspace and gamepad B press
// the cancel control of the screen on top (the shop's BACK, the settings' CLOSE, ...: the user
// interface does that); where a screen has none, this component goes back the game's way: during a
// run the back key pauses, and on the pause layer it plays on (with the count-in); on the start
// menu it asks whether to quit. Ctrl+Q quits at once from anywhere. Quitting ends the program the
// way closing the window does, so the game stores what it stores at a close (the coins as the
// scene goes; everything else is stored as it happens). Where the program may not end itself (a
// page in a browser), there is no quit question and Ctrl+Q does nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace spinward {

class BackKeys : public engine::Component {
  ENGINE_COMPONENT(BackKeys)

 public:
  engine::Ref<engine::SceneObject> quitPrompt;  // configured with the scene, inactive

  // Shows the quit question (where the program may quit).
  void AskToQuit();
  // Ends the program after this frame, as a close of the window does.
  void Quit();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnUpdate() override;
};

}  // namespace spinward
