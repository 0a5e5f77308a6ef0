#pragma once
// A scrolling list: its object's rectangle is the view, `content` (usually a child of it) is moved
// by dragging inside the view or by the mouse wheel, and everything below the view is drawn cut
// to it. The content is kept over the view: it cannot be pulled past its ends, and content
// smaller than the view stays at the top (or left).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace engine {

class ScrollList : public Component {
  ENGINE_FAST_KIND(ScrollList, kKindScrollList)
  ENGINE_COMPONENT(ScrollList)
 public:
  Ref<UiRect> content;
  bool horizontal = false;
  bool vertical = true;
  float wheelStep = 120.0f;  // canvas units per wheel notch

  // Moves the content by `delta` canvas units (y up), kept over the view.
  void ScrollBy(vec2 delta);
  // One notch up (positive) scrolls towards the top of the content.
  void Wheel(float notches) { ScrollBy(vec2(0.0f, -notches * wheelStep)); }
};

}  // namespace engine
