/*
 * Switches the three panels by the game manager's state and hands the coin burst, the coins video
 * and the prop box on to the objects that carry them out. Every reference is tested before use, so
 * a scene configured without one skips that action quietly. The log is separate: it only grows,
 * and its view is toggled on its own.
 */
#include "game/screens/UIManager.h"

#include <string>

#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/screens/BoxPanel.h"
#include "game/screens/CoinsEffect.h"

namespace spinward {

void UIManager::SetPanels() {
  auto manager = GameManager::Instance();
  // Without a manager the panels keep whatever state they had.
  if (!manager) return;
  const GameManager::GameState state = manager->CurrentGameState();
  // Menu and the never-entered Waiting both show the start menu.
  if (gamePanel) gamePanel->SetActive(state == GameManager::GameState::Game);
  if (gameOverPanel) gameOverPanel->SetActive(state == GameManager::GameState::GameOver);
  if (menuPanel)
    menuPanel->SetActive(state != GameManager::GameState::Game && state != GameManager::GameState::GameOver);
}

void UIManager::Log(std::string_view message) {
  if (!logText) return;
  logText->text += message;
  logText->text += '\n';
}

void UIManager::UpdateLogVisible() {
  engine::SceneObject* object = logView ? logView.Get() : logText ? &logText->Owner() : nullptr;
  if (object) object->SetActive(!object->ActiveSelf());
}

void UIManager::PlayCoinEffect() {
  if (effect) effect->Play(engine::vec2(0.0f));
}

void UIManager::RewardCoinsAd() {
  if (auto services = ServicesManager::Instance()) services->ShowRewardedVideoAd(VIDEO_PLACE::COINS);
}

void UIManager::OpenBox() {
  if (boxPanel) boxPanel->Open();
}

// Callable by name through this list are just these three; the strings must match what callers
// use, since the compiler cannot check them.
engine::Method UIManager::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("UpdateLogVisible", &UIManager::UpdateLogVisible),
                 engine::Bind("RewardCoinsAd", &UIManager::RewardCoinsAd),
                 engine::Bind("PlayCoinEffect", &UIManager::PlayCoinEffect)},
                Singleton<UIManager>::FindMethod(name));
}

}  // namespace spinward
