/*
 * Copies the game manager's score, level and progress into the HUD on every update. Without a
 * manager the last values stay up, and a label or bar that is not set is skipped.
 */
#include "game/scenes/ScoreLabel.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"

namespace spinward {

void ScoreLabel::OnUpdate() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  // Only a change re-draws the text.
  if (score && manager->Score() != shownScore_) {
    shownScore_ = manager->Score();
    score->text = std::to_string(shownScore_);
  }
  if (level && manager->Level() != shownLevel_) {
    shownLevel_ = manager->Level();
    level->text = "LEVEL " + std::to_string(shownLevel_);
  }
  if (progress) progress->fillAmount = manager->ProgressFill();
}

}  // namespace spinward
