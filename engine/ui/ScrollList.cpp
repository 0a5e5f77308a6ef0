/*
 * Moves the content by a drag or wheel step, first correcting the step so that the content still
 * covers the view or, when smaller, rests at its start.
 */
#include "engine/ui/ScrollList.h"

#include "engine/core/SceneObject.h"

namespace engine {

void ScrollList::ScrollBy(vec2 delta) {
  UiRect* view = Owner().Get<UiRect>();
  UiRect* moved = content.Get();
  if (!view || !moved) return;
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  const Rect& v = view->LaidOut();
  Rect r = moved->LaidOut();
  r.position += delta;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    float fix = 0.0f;
    if (r.size[axis] <= v.size[axis]) {
      // y is up, so the top is Max.
      fix = axis == 1 ? v.Max().y - r.Max().y : v.Min().x - r.Min().x;  // top, or left
    } else if (r.Min()[axis] > v.Min()[axis]) {
      fix = v.Min()[axis] - r.Min()[axis];
    } else if (r.Max()[axis] < v.Max()[axis]) {
      fix = v.Max()[axis] - r.Max()[axis];
    }
    // View 0..100, content -50..150, step 80: the low end would land at 30, so the step becomes
    // 50.
    delta[axis] += fix;
  }
  moved->anchoredPosition += delta;
  // Later moves in the same frame start from here; the next layout agrees.
  moved->laidOut_.position += delta;
}

}  // namespace engine
