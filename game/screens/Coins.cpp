/*
 * Keeps a label equal to the game manager's coin total by listening to its change event between
 * enabling and disabling.
 */
#include "game/screens/Coins.h"

#include <string>

#include "engine/ui/Label.h"
#include "game/core/GameManager.h"

namespace spinward {

void Coins::UpdateCoins() {
  auto manager = GameManager::Instance();
  if (!manager || !coinsText) return;
  coinsText->text = std::to_string(manager->Coins());
}

void Coins::OnEnable() {
  engine::Ref<Coins> self(this);
  subscription_ = GameManager::OnCoinsChange.Subscribe([self] {
    if (self) self->UpdateCoins();
  });
  // Changes made while this was disabled went unheard, so the label catches up here.
  UpdateCoins();
}

void Coins::OnDisable() {
  GameManager::OnCoinsChange.Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace spinward
