/*
 * Shows one button in the menu and, after a delay, on game over, and turns its click into
 * StartGame or Restart according to the manager's state. OnUpdate counts the time since the game
 * over in overFor_, which Press checks as well.
 */
#include "game/scenes/StartControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"

namespace spinward {

void StartControl::OnCreate() {
  // Subscribed here: a copied button starts without listeners.
  if (button) button->onClick.Subscribe([this] { Press(); });
}

void StartControl::Press() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  if (auto sounds = SoundManager::Instance()) sounds->ClickSound();
  switch (manager->CurrentGameState()) {
    case GameManager::GameState::Menu: manager->StartGame(); break;
    case GameManager::GameState::GameOver:
      // With the default delay of 1.2, a press at 1.0 seconds plays the click but restarts
      // nothing.
      if (overFor_ >= retryDelay) manager->Restart();
      break;
    default: break;
  }
}

void StartControl::OnUpdate() {
  auto manager = GameManager::Instance();
  if (!manager || !button) return;
  const GameManager::GameState state = manager->CurrentGameState();
  bool show = state == GameManager::GameState::Menu;
  if (state == GameManager::GameState::GameOver) {
    overFor_ += engine::Time::DeltaTime();
    show = overFor_ >= retryDelay;
    if (show && title && hint) {
      title->text = manager->PlayerWon() ? "关卡完成 · Level complete" : "再试一次 · Try again";
      hint->text = "Tap to play again";
    }
  }
  // Compared first, so SetActive runs only on a change.
  if (button->Owner().ActiveSelf() != show) button->Owner().SetActive(show);
}

}  // namespace spinward
