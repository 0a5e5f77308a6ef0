#pragma once
// A coin-total label (menu, shop, game-over screen; any number of them). While enabled it listens
// to the game manager's OnCoinsChange and rewrites itself on every assignment of Coins; it shows
// the current total at once when it is enabled.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
}

namespace spinward {

class Coins : public engine::Component {
  ENGINE_COMPONENT(Coins)

 public:
  engine::Ref<engine::Label> coinsText;  // configured with the scene

  // Writes the game manager's Coins in decimal (nothing without a game manager).
  void UpdateCoins();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Event::Id subscription_ = 0;  // 0: not attached
};

}  // namespace spinward
