#pragma once
// The panel switcher: shows the panel of the current game state (start menu, HUD, game-over
// screen), keeps the on-screen log, and is the one way to play the coin burst, open the prop box
// and ask for the coins video. One instance lives with the gameplay scene. SetPanels, Log,
// PlayCoinEffect and OpenBox are virtual so that the game core's tests can watch them.

#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/core/Singleton.h"

namespace engine {
class Label;
}

namespace spinward {

class BoxPanel;
class CoinsEffect;

class UIManager : public Singleton<UIManager> {
  ENGINE_COMPONENT(UIManager)

 public:
  // Configured with the scene.
  engine::Ref<engine::SceneObject> gamePanel;
  engine::Ref<engine::SceneObject> gameOverPanel;
  engine::Ref<engine::SceneObject> menuPanel;
  engine::Ref<engine::Label> logText;
  // The view that shows the log (a screen around the label); without one, the label's own object.
  engine::Ref<engine::SceneObject> logView;
  engine::Ref<CoinsEffect> effect;
  engine::Ref<BoxPanel> boxPanel;

  // Game: the HUD; GameOver: the game-over panel; Menu and Waiting: the start menu.
  virtual void SetPanels();
  // Appends the message and a line feed to the on-screen log; nothing is ever removed.
  virtual void Log(std::string_view message);
  // Shows the log view if hidden, hides it if shown (its own active flag).
  void UpdateLogVisible();
  // The coin burst from the centre of the effect.
  virtual void PlayCoinEffect();
  // Asks for the rewarded video that grants coins (nothing without the ad services).
  void RewardCoinsAd();
  // Opens the prop box's box (the video for it has been watched).
  virtual void OpenBox();

  engine::Method FindMethod(std::string_view name) const override;
};

}  // namespace spinward
