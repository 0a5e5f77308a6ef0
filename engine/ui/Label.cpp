#include "engine/ui/Label.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// What freed labels leave for the next ones. Never freed itself: labels may outlive any static.
struct FreedText {
  TexturePtr texture;
  std::vector<std::uint8_t> rgba;
  std::string text;
};
std::vector<FreedText>& Freed() {
  static auto* freed = new std::vector<FreedText>;
  return *freed;
}

}  // namespace

Label::OwnTexture::OwnTexture(const OwnTexture&) {
  std::vector<FreedText>& freed = Freed();
  if (freed.empty()) return;
  spare = std::move(freed.back().texture);
  image.rgba = std::move(freed.back().rgba);
  drawn.text = std::move(freed.back().text);
  drawn.text.clear();
  freed.pop_back();
}

Label::OwnTexture::~OwnTexture() {
  TexturePtr texture = value ? std::move(value) : std::move(spare);
  if (texture && texture.use_count() > 1) texture.reset();  // still drawn from elsewhere
  if (!texture && image.rgba.capacity() == 0) return;
  Freed().push_back({std::move(texture), std::move(image.rgba), std::move(drawn.text)});
}

void Label::Refresh(int pixelSize, int wrapWidth) {
  // Drawn again only when what it shows changed, into the buffers it keeps once they have grown to
  // its longest text (SDL_ttf still makes a surface of its own for each run of text it draws).
  Drawn& drawn = texture_.drawn;
  const int wantedWrap = wrap ? wrapWidth : 0;
  if (texture_.value && drawn.text == text && drawn.pixelSize == pixelSize && drawn.wrapWidth == wantedWrap &&
      drawn.alignment == alignment) {
    return;
  }
  TextImage& image = texture_.image;
  text::RenderInto(text, pixelSize, wantedWrap, alignment, image);
  ++renders_;
  drawn.text.assign(text);
  drawn.pixelSize = pixelSize;
  drawn.wrapWidth = wantedWrap;
  drawn.alignment = alignment;
  if (!image.missing.empty()) {
    std::string codes;
    char buffer[16];
    for (char32_t c : image.missing) {
      std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(c));
      codes += buffer;
    }
    Log::Warning("Label '" + Owner().Name() + "': no font has" + codes + " of \"" + text +
                 "\"; those characters show as boxes");
  }
  if (image.width == 0) {
    // Nothing to show; an empty 1x1 texture keeps the drawn state.
    image.width = image.height = 1;
    image.rgba.assign(4, 0);
  }
  if (!texture_.value && texture_.spare) {
    texture_.value = std::move(texture_.spare);
    texture_.value->SwapPixels(image.width, image.height, image.rgba);
  } else if (!texture_.value) {
    // Most labels never change: the pixels go to the texture, and only a label drawn again keeps a
    // second buffer (traded with the texture's from then on).
    texture_.value = std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
    image.rgba = {};
  } else {
    texture_.value->SwapPixels(image.width, image.height, image.rgba);
  }
}

void Label::RefreshFor(const Rect& screen, float canvasScale) {
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
  Refresh(pixelSize, std::max(1, static_cast<int>(std::floor(screen.size.x))));
}

void Label::DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) {
  if (place.scale.x <= 0.0f || place.scale.y <= 0.0f) return;
  RefreshFor(Rect{place.screen.position, place.size}, place.canvasScale);
  if (text.empty()) return;
  const Rect& screen = place.screen;
  const vec2 size = TextSize() * place.scale;
  vec2 at = screen.position;
  if (alignment == TextAlign::Center) at.x += (screen.size.x - size.x) * 0.5f;
  if (alignment == TextAlign::Right) at.x += screen.size.x - size.x;
  if (verticalAlignment == VerticalAlign::Middle) at.y += (screen.size.y - size.y) * 0.5f;
  if (verticalAlignment == VerticalAlign::Bottom) at.y += screen.size.y - size.y;
  // Whole pixels keep the glyphs sharp (a text on the move, scaled, is drawn where it falls).
  const Rect quad{place.scale == vec2(1.0f) ? glm::floor(at + 0.5f) : at, size};
  DrawQuad(context, quad, place.clip, FillShape{}, texture_.value, tint);
}

}  // namespace engine
