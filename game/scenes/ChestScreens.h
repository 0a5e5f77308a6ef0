#pragma once
// The key chest panel and the prop box panel of the game-over screen, built under a parent that the
// caller gives (the game-over panel). Both come back inactive: the game-over screen shows them.
// Every control but the chest panel's decline is wired here; the decline leaves through the
// game-over screen, which the caller wires (CloseRewardPanel).
//
// Layout in the canvas's reference units (1080 x 1920 portrait), each panel filling its parent.

#include "engine/core/SceneObject.h"

namespace engine {
class Button;
}

namespace spinward {

class BoxPanel;
class RewardPanel;

// The chest panel deals one reward per chest; the reward files hold at least this many coin
// rewards (the data check says so when they do not).
inline constexpr int kChestCount = 9;

struct KeyChestScreen {
  engine::SceneObject* root = nullptr;  // UIGameOver::reward
  RewardPanel* panel = nullptr;         // GameManager::rewardPanel
  engine::Button* decline = nullptr;    // the "No thanks" control: wire it to CloseRewardPanel
};
KeyChestScreen BuildKeyChestPanel(engine::SceneObject& parent);

struct PropBoxScreen {
  engine::SceneObject* root = nullptr;  // UIGameOver::boxPanel
  BoxPanel* panel = nullptr;            // UIManager::boxPanel
};
PropBoxScreen BuildPropBoxPanel(engine::SceneObject& parent);

}  // namespace spinward
