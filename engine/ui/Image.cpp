#include "engine/ui/Image.h"

namespace engine {

void Image::DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) {
  FillShape fill{fillMethod, fillOrigin, fillAmount, fillClockwise};
  DrawQuad(context, place.screen, place.clip, fill, sprite ? sprite->GetTexture() : nullptr, tint);
}

}  // namespace engine
