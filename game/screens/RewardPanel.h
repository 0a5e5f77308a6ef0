#pragma once
// The key chest panel: every time it is enabled it deals a fresh set of rewards into its chests
// (coin rewards from "Rewards" and, three times in ten, one locked skin) and shows the top prize;
// its key row shows the keys held. Once the keys are spent with chests still closed, a rewarded
// video refills them to three; the decline control (back to the game-over screen) shows 3 s after
// the keys run out, or at once when every chest is open.
//
// Dealing draws from the shared generator in this order: the skin family (only when both families
// have locked skins), the three-in-ten draw, the skin's index, then one draw per dealt chest.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/screens/RewardItemData.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace spinward {

class RewardItem;

class RewardPanel : public engine::Component {
  ENGINE_COMPONENT(RewardPanel)

 public:
  static constexpr int kMaxChests = 9;
  static constexpr int kSkinChance = 30;         // in 100 deals
  static constexpr float kNoThanksDelay = 3.0f;  // seconds after the keys run out

  // Configured with the panel.
  engine::Ref<engine::SceneObject> buttonVideo;   // invokes PlayVideoAd
  engine::Ref<engine::SceneObject> keyRoot;       // the row of key slots
  engine::Ref<engine::SceneObject> noThanks;      // the decline control
  engine::Ref<engine::Image> bestIcon;            // the top prize
  std::vector<engine::Ref<engine::Toggle>> keys;  // in display order
  std::vector<engine::Ref<RewardItem>> items;     // in dealing order; at most kMaxChests

  std::vector<RewardItemData> itemDatas;  // the deal: entry i for chest i

  // Key row, video control and decline control from the stored key count. Virtual so that the game
  // core's tests can watch the game manager's call.
  virtual void UpdateKeyAmount();
  // Deals the rewards into the chests.
  void UpdateBoxes();
  void ShowNoThanks();
  // Asks for the rewarded video that sets the keys to three (nothing without the ad services).
  void PlayVideoAd();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnEnable() override;

 private:
  // A deal's working storage, kept for the next deal.
  std::vector<RewardItemData> candidates_;
  RewardItemData skinReward_;
};

}  // namespace spinward
