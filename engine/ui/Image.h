#pragma once
// An image: a sprite (or plain colour without one) stretched over its rectangle, optionally filled
// only in part: horizontally or vertically from one side, or radially (a timer sweeping from the
// top), by an amount of 0..1.

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  SpritePtr sprite;
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.0f;
  bool fillClockwise = true;

  void DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) override;
};

// The corner radius (across and down, in the units of `size`) of the picture on `object` stretched
// over `size`: what a ring or a frame drawn round it follows. 0 for square corners or no picture.
vec2 PictureCornerRadius(const SceneObject& object, vec2 size);

}  // namespace engine
