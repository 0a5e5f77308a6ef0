/*
 * Passes the picture's rectangle, clip, fill and texture straight to DrawQuad, and rescales a
 * sprite's corner radius for whatever is drawn round it.
 */
#include "engine/ui/Image.h"

#include "engine/core/SceneObject.h"

namespace engine {

void Image::DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) {
  FillShape fill{fillMethod, fillOrigin, fillAmount, fillClockwise};
  DrawQuad(context, place.screen, place.clip, fill, sprite ? sprite->GetTexture() : nullptr, tint);
}

vec2 PictureCornerRadius(const SceneObject& object, vec2 size) {
  const Image* image = object.Get<Image>();
  if (!image || !image->sprite || image->sprite->CornerRadius() <= 0.0f) return vec2(0.0f);
  // Scaled per axis: radius 10 on a 100x50 sprite stretched over 200x50 gives (20, 10).
  return image->sprite->CornerRadius() * size / image->sprite->Size();
}

}  // namespace engine
