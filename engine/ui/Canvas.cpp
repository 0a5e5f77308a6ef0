/*
 * Computes the canvas scale and keeps enabled canvases in one shared list.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

LiveList<Canvas>& LiveCanvases() {
  static LiveList<Canvas> canvases;
  return canvases;
}

// Blending logarithms multiplies the ratios: 1920x1080 against 1080x1920 gives 1.78 and 0.56, so
// halfway is 1.0. Sizes of zero or less, which have no logarithm, give 1.
float Canvas::ScaleFor(const vec2& screen, const vec2& reference, float match) {
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  float t = std::clamp(match, 0.0f, 1.0f);
  float logWidth = std::log(screen.x / reference.x);
  float logHeight = std::log(screen.y / reference.y);
  return std::exp(logWidth + (logHeight - logWidth) * t);
}

// Enable order decides ties in sortOrder, so the list keeps it.
void Canvas::OnEnable() {
  LiveCanvases().Add(*this);
}
void Canvas::OnDisable() {
  LiveCanvases().Remove(*this, true);
}

}  // namespace engine
