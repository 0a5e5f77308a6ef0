#pragma once
// PLACEHOLDER for the game-over screen: its own issue replaces this file. It holds only the calls
// the game manager makes, as virtual no-ops that tests override to observe them.

#include "engine/core/Component.h"

namespace spinward {

class UIGameOver : public engine::Component {
  ENGINE_COMPONENT(UIGameOver)

 public:
  virtual void GameOver(bool /*playerWon*/) {}
  virtual void UpdateKeyAmount() {}
  virtual void ShowKeyAnimation() {}
  virtual void CloseBoxPanel() {}
  virtual void RewardDouble() {}
};

}  // namespace spinward
