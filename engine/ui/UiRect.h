#pragma once
// A rectangle of the user interface, placed inside its parent's rectangle. Canvas units, y up, the
// origin at the parent's bottom-left corner:
//   anchorMin / anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//   anchoredPosition       offset of the pivot from its place in the anchor box
//   sizeDelta              size added to the anchor box's size (equal anchors: the size itself)
//   pivot                  the point (fractions of this rectangle) the position and scale refer to
// The object's local scale (x, y) scales the rectangle about its pivot, for this object and its
// children. An object under a canvas without a UiRect takes its parent's rectangle.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Axis-aligned; x, y the lower-left corner in canvas units (y up), or the top-left corner in
// pixels (y down) for screen rectangles.
struct Rect {
  vec2 position{0.0f};
  vec2 size{0.0f};

  vec2 Min() const { return position; }
  vec2 Max() const { return position + size; }
  vec2 Center() const { return position + size * 0.5f; }
  bool Contains(const vec2& point) const {
    return point.x >= position.x && point.y >= position.y && point.x <= position.x + size.x &&
           point.y <= position.y + size.y;
  }
  bool Empty() const { return size.x <= 0.0f || size.y <= 0.0f; }
  // The overlap (empty when there is none).
  Rect Intersect(const Rect& other) const;
  bool operator==(const Rect&) const = default;
};

class UiRect : public Component {
  ENGINE_FAST_KIND(UiRect, kKindUiRect)
  ENGINE_COMPONENT(UiRect)
 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 anchoredPosition{0.0f};
  vec2 sizeDelta{100.0f, 100.0f};
  vec2 pivot{0.5f, 0.5f};

  // Stretches over the whole parent (anchors 0..1, no offset, no extra size).
  UiRect& Fill();
  UiRect& SetAnchors(const vec2& min, const vec2& max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
  }
  UiRect& SetPlacement(const vec2& position, const vec2& size) {
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
  }

  // Where this rectangle lies inside a parent rectangle (canvas units), before any scale.
  Rect Place(const Rect& parent) const;

  // The last layout of the canvas, in canvas units (y up) and in screen pixels (y down).
  const Rect& LaidOut() const { return laidOut_; }
  const Rect& ScreenRect() const { return screen_; }

 private:
  friend class UiSystem;
  friend class ScrollList;
  Rect laidOut_;
  Rect screen_;
};

}  // namespace engine
