#include "game/screens/RewardPanel.h"

namespace spinward {

void RewardPanel::UpdateKeyAmount() {}
void RewardPanel::UpdateBoxes() {}
void RewardPanel::ShowNoThanks() {}
void RewardPanel::PlayVideoAd() {}
engine::Method RewardPanel::FindMethod(std::string_view name) const {
  return Component::FindMethod(name);
}
void RewardPanel::OnEnable() {}

}  // namespace spinward
