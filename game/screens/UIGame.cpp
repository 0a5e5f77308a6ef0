#include "game/screens/UIGame.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace spinward {

void UIGame::SetScore(int value) {
  if (scoreText) scoreText->text = std::to_string(value);
}

void UIGame::SetLevel(int value) {
  if (levelText) levelText->text = std::to_string(value);
}

std::string UIGame::PercentText(float amount) {
  const float clamped = std::clamp(amount, 0.0f, 1.0f);
  // Rounded down: 0.999 is not yet 100 %.
  return std::to_string(static_cast<int>(std::floor(clamped * 100.0f))) + "%";
}

void UIGame::SetFill(float amount) {
  if (fillImage) fillImage->fillAmount = std::clamp(amount, 0.0f, 1.0f);
  if (percentText) percentText->text = PercentText(amount);
}

void UIGame::SetBonus(int bonus) {
  if (bonusText) {
    // Kept in place but not drawn at x1 and below.
    bonusText->SetEnabled(bonus > 1);
    bonusText->text = "x" + std::to_string(bonus);
  }
  // On every call, also when the label has just been hidden.
  if (bonusAnim && bonusAnim->IsActiveAndEnabled()) bonusAnim->SetTrigger("Up");
}

void UIGame::ShowFinishArrow() {
  if (finishArrowAnim && finishArrowAnim->IsActiveAndEnabled()) finishArrowAnim->SetTrigger("Show");
}

}  // namespace spinward
