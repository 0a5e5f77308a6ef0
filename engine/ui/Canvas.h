#pragma once
// The root of a user interface: the object it sits on and everything below it is laid out in
// canvas units and drawn over the world by the UI system (UiSystem), parents before children and
// siblings in order. The canvas scales its portrait reference resolution to the screen, matching
// width and height halfway by default, so one layout holds in portrait and landscape windows.
// A canvas under another canvas is part of that one's tree and draws nothing on its own.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Registry.h"

namespace engine {

class Canvas : public Component {
  ENGINE_FAST_KIND(Canvas, kKindCanvas)
  ENGINE_COMPONENT(Canvas)
 public:
  vec2 referenceResolution{1080.0f, 1920.0f};
  // 0: match the width, 1: match the height; the scale blends the two in log space.
  float matchWidthOrHeight = 0.5f;
  // Canvases draw in ascending order (then in enable order); higher ones are on top.
  int sortOrder = 0;

  // Pixels per canvas unit for a screen size.
  static float ScaleFor(const vec2& screen, const vec2& reference, float match);
  float ScaleFor(const vec2& screen) const {
    return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
  }

  // From the last layout: pixels per unit and the canvas size in units.
  float Scale() const { return scale_; }
  vec2 Size() const { return size_; }

  LiveSlot liveSlot;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float scale_ = 1.0f;
  vec2 size_{1080.0f, 1920.0f};
};

LiveList<Canvas>& LiveCanvases();

}  // namespace engine
