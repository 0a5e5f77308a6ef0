/*
 * Works out rectangles for the layout: the overlap of two, and a child's place from its parent,
 * anchors and pivot.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

Rect Rect::Intersect(const Rect& other) const {
  vec2 low = glm::max(Min(), other.Min());
  vec2 high = glm::min(Max(), other.Max());
  // A miss clamps to size zero, so Empty() holds.
  return {low, glm::max(high - low, vec2(0.0f))};
}

UiRect& UiRect::Fill() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  anchoredPosition = vec2(0.0f);
  sizeDelta = vec2(0.0f);
  return *this;
}

Rect UiRect::Place(const Rect& parent) const {
  vec2 boxMin = parent.position + parent.size * anchorMin;
  vec2 boxMax = parent.position + parent.size * anchorMax;
  vec2 size = (boxMax - boxMin) + sizeDelta;
  // Parent width 200 with the default fields: pivotAt 100, size 100, left edge 50.
  vec2 pivotAt = glm::mix(boxMin, boxMax, pivot) + anchoredPosition;
  return {pivotAt - size * pivot, size};
}

}  // namespace engine
