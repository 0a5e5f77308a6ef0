/*
 * Turns a back press that the user interface left unhandled into a step that suits the game. Each
 * frame tests the quit chord first, then the pause layer, then the game manager's state, and the
 * first match ends the frame's work.
 */
#include "game/screens/BackKeys.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/system/Application.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/screens/PauseLayer.h"

namespace spinward {

void BackKeys::AskToQuit() {
  if (engine::Application::CanQuit() && quitPrompt) quitPrompt->SetActive(true);
}

void BackKeys::Quit() {
  // CanQuit is asked again here because the key chord arrives without passing through AskToQuit.
  if (engine::Application::CanQuit() && engine::Runtime::Exists()) engine::Runtime::Current().RequestQuit();
}

void BackKeys::OnUpdate() {
  if (engine::Input::KeyHeld(engine::Key::Ctrl) && engine::Input::KeyDown(engine::Key::Q)) {
    Quit();
    return;
  }
  if (!engine::UiSystem::BackUnhandledThisFrame()) return;
  // While the count-in runs this test fails, and the press falls through to the switch, which
  // pauses again in the Game state.
  if (PauseLayer::IsPaused() && !PauseLayer::IsCounting()) {
    PauseLayer::Answer();
    return;
  }
  auto manager = GameManager::Instance();
  if (!manager) return;
  switch (manager->CurrentGameState()) {
    case GameManager::GameState::Game: PauseLayer::Pause(); break;  // also during a count-in
    case GameManager::GameState::Menu:
    case GameManager::GameState::Waiting: AskToQuit(); break;
    case GameManager::GameState::GameOver: break;  // the result goes on by its own controls
  }
}

engine::Method BackKeys::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("AskToQuit", &BackKeys::AskToQuit), engine::Bind("Quit", &BackKeys::Quit)},
                Component::FindMethod(name));
}

}  // namespace spinward
