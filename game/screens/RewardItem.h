#pragma once
// One key chest of the chest panel: shows the reward dealt into it and, when pressed while a key is
// held, spends the key and grants the reward. The chest's press control lives on its closed face,
// so an opened chest (closed face hidden) cannot be pressed again.
//
// Every fifth chest opened in the program's run (counting every visit to the panel) is followed,
// half a second later, by an interstitial advert, when the ad services exist.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/screens/RewardItemData.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace spinward {

class RewardItem : public engine::Component {
  ENGINE_COMPONENT(RewardItem)

 public:
  static constexpr int kInterstitialEvery = 5;       // chests opened
  static constexpr float kInterstitialDelay = 0.5f;  // seconds after the opening

  // Configured with the panel.
  engine::Ref<engine::SceneObject> open;         // the open face: picture and amount
  engine::Ref<engine::SceneObject> close;        // the closed face; holds `touch`
  engine::Ref<engine::SceneObject> frameAmount;  // frame of the amount label
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Label> textAmount;
  engine::Ref<engine::Button> touch;  // invokes OpenBox

  bool isOpen = false;  // opened since it was last dealt
  // Chests opened since the last interstitial; lives for the program's run, never stored.
  static inline int openTimes = 0;

 private:
  RewardItemData item;

 public:
  const RewardItemData& Item() const { return item; }
  // Shows the reward and closes the chest.
  void SetItem(const RewardItemData& value);
  // Closed, not open, the press control interactable.
  void ResetState();
  // Spends a key and grants the reward; nothing without a key.
  void OpenBox();
  void ShowInterstitial();

  // TEST HOOK: openTimes lives for the program; tests reset it. The game never calls this.
  static void ResetStaticsForTests() { openTimes = 0; }

  engine::Method FindMethod(std::string_view name) const override;
};

}  // namespace spinward
