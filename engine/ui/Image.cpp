#include "engine/ui/Image.h"

namespace engine {

void Image::DrawInto(RenderContext& context, const Rect& screen, const Rect& clip, const vec4& tint, float) {
  FillShape fill{fillMethod, fillOrigin, fillAmount, fillClockwise};
  DrawQuad(context, screen, clip, fill, sprite ? sprite->GetTexture() : nullptr, tint);
}

}  // namespace engine
