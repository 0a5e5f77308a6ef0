#pragma once
// The prop box: one closed box offered before the result on some wins. A rewarded video opens it;
// the decline control shows 3 s after the panel opens. The prize is drawn and granted when the box
// opens: 500 or 400 coins or, one time in five while a skin is still locked, a locked skin of either
// kind, unlocked and put to use at once. The coins are stored by the restart that ends the
// game-over screen. Closing always goes through the game manager's HideBox.
//
// The box's animator has the states "Idle" and "Open"; the end of "Open" reaches the AnimationEvents
// relay on the same object, whose `complete` event shows the opened box.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

namespace spinward {

class ShopItem;

class BoxPanel : public engine::Component {
  ENGINE_COMPONENT(BoxPanel)

 public:
  static constexpr float kNoThanksDelay = 3.0f;
  static constexpr int kBigCoins = 500;
  static constexpr int kSmallCoins = 400;

  // Configured with the panel.
  engine::Ref<engine::SceneObject> noThanks;    // invokes ClickNoThanks
  engine::Ref<engine::SceneObject> closeRoot;   // shown while the box is closed
  engine::Ref<engine::SceneObject> openRoot;    // the prize and the collect control (OnCollect)
  engine::Ref<engine::SceneObject> openButton;  // invokes PlayRewardAd
  engine::Ref<engine::Animator> boxAnimator;    // its object carries an AnimationEvents relay
  engine::Ref<engine::Label> textCoin;          // its object shows for a coin prize
  engine::Ref<ShopItem> propItem;               // shows a skin prize

  void NoThanks();
  // Asks for the rewarded video that opens the box (nothing without the ad services).
  void PlayRewardAd();
  // Plays "Open" and draws and grants the prize.
  void Open();
  // The end of the opening animation: the opened box shows.
  void OnBoxOpen();
  // Coin burst for a coin prize, then the panel closes.
  void OnCollect();
  // Closes the panel without a prize.
  void ClickNoThanks();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace spinward
