/*
 * Builds a rounded band mesh from the parent's rectangle and picture corners on each draw, and
 * draws it in screen pixels, clipped only when it reaches out of view.
 */
#include "engine/ui/Outline.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"

namespace engine {

void Outline::DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) {
  const Rect& screen = place.screen;
  const Rect& clip = place.clip;
  const float canvasScale = place.canvasScale;
  const SceneObject* framed = Owner().Parent();
  const UiRect* rect = framed ? framed->Get<UiRect>() : nullptr;
  if (!rect || screen.Empty() || screen.Intersect(clip).Empty()) return;
  const Rect box = rect->ScreenRect();
  band_ = RoundedBand(box.size, PictureCornerRadius(*framed, box.size), from * canvasScale, to * canvasScale);
  if (!band_) return;
  // A negative `to` would shrink the bounds below the box, so the reach stops at 0.
  const float reach = std::max(0.0f, to * canvasScale);
  const Rect bounds{box.position - vec2(reach), box.size + vec2(2.0f * reach)};
  const Rect shown = bounds.Intersect(clip);
  if (shown.Empty()) return;
  const auto height = static_cast<float>(context.ViewportSize().y);
  // Cut to the clip where the band reaches past it (a cell half scrolled out of a list); the pixel
  // view counts from the bottom.
  const bool cut = shown != bounds;
  if (cut) {
    // Low edges round down and high ones up, so partly shown pixels stay in. In a 1080 high view,
    // y 100 to 300 becomes 780 to 980.
    const glm::ivec2 low(static_cast<int>(std::floor(shown.position.x)),
                         static_cast<int>(std::floor(height - shown.Max().y)));
    const glm::ivec2 high(static_cast<int>(std::ceil(shown.Max().x)),
                          static_cast<int>(std::ceil(height - shown.position.y)));
    context.SetClip(glm::ivec4(low, high - low));
  }
  // Turns y down into y up as height - y.
  const glm::mat4 flip =
      glm::scale(glm::translate(glm::mat4(1.0f), vec3(0.0f, height, 0.0f)), vec3(1.0f, -1.0f, 1.0f));
  context.Draw(*band_, DrawMaterial(nullptr),
               flip * glm::translate(glm::mat4(1.0f), vec3(box.position, 0.0f)), color * tint);
  // Flushed while the clip is still set, before ClearClip lifts it.
  context.Flush();
  if (cut) context.ClearClip();
}

}  // namespace engine
