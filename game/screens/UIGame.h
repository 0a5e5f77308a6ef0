#pragma once
// PLACEHOLDER for the in-game HUD: the HUD's own issue replaces this file. It holds only the calls
// the game manager makes, as virtual no-ops that tests override to observe them.

#include "engine/core/Component.h"

namespace spinward {

class UIGame : public engine::Component {
  ENGINE_COMPONENT(UIGame)

 public:
  virtual void SetScore(int /*value*/) {}
  virtual void SetLevel(int /*value*/) {}
  virtual void SetBonus(int /*value*/) {}
  virtual void SetFill(float /*value*/) {}
  virtual void ShowFinishArrow() {}
};

}  // namespace spinward
