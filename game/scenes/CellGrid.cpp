/*
 * Places the active cells in centred columns from the top down, then sets the content's height
 * from the number placed. Skipped children take no index, so hidden or dying cells leave no gap.
 */
#include "game/scenes/CellGrid.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace spinward {

void CellGrid::Arrange() {
  const int perRow = std::max(columns, 1);
  const engine::vec2 pitch = cellSize + spacing;
  int index = 0;
  for (engine::SceneObject* child : Owner().Children()) {
    auto* rect = child->Get<engine::UiRect>();
    if (!rect || !child->ActiveSelf() || child->IsBeingDestroyed()) continue;
    const int column = index % perRow;
    const int row = index / perRow;
    // With three columns and a pitch of 336, x is -336, 0 and 336.
    const float x = (static_cast<float>(column) - static_cast<float>(perRow - 1) * 0.5f) * pitch.x;
    const float y = -(padding + static_cast<float>(row) * pitch.y + cellSize.y * 0.5f);
    rect->SetAnchors(engine::vec2(0.5f, 1.0f), engine::vec2(0.5f, 1.0f));
    rect->SetPlacement(engine::vec2(x, y), cellSize);
    ++index;
  }
  if (auto* content = Owner().Get<engine::UiRect>()) {
    // Rounds up: four cells in three columns need two rows.
    const int rows = (index + perRow - 1) / perRow;
    content->sizeDelta.y =
        2.0f * padding + static_cast<float>(rows) * pitch.y - (rows > 0 ? spacing.y : 0.0f);
  }
}

}  // namespace spinward
