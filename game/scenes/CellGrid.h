#pragma once
// Lays out the children of a scrolling list's content in rows, left to right and top down, and
// sizes the content to hold them all, so that cells made at run time (the shop's) need no place of
// their own. It runs in the late step, so cells made during a frame are placed before it is drawn.
// The content must be anchored at the top of the list's view with its pivot at its top.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace spinward {

class CellGrid : public engine::Component {
  ENGINE_COMPONENT(CellGrid)

 public:
  int columns = 3;
  engine::vec2 cellSize{300.0f, 300.0f};
  engine::vec2 spacing{36.0f, 36.0f};
  float padding = 40.0f;  // above the first row and below the last

  // Places the cells now (the late step does this every frame).
  void Arrange();

 protected:
  void OnLateUpdate() override { Arrange(); }
};

}  // namespace spinward
