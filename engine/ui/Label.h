#pragma once
// A text label: UTF-8 text (Chinese included) in the label's colour, sized in canvas units,
// aligned in its rectangle and wrapped to its width. The text is drawn into a texture only when
// it, the size, the wrap width or the alignment changes (see TextRaster.h for why); Renders()
// counts those draws. Characters no font can show are logged once per text, naming the label.

#include <string>

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextRaster.h"

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

class Label : public Graphic {
  ENGINE_COMPONENT(Label)
 public:
  std::string text;
  float fontSize = 40.0f;  // canvas units
  TextAlign alignment = TextAlign::Center;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = true;

  Label() = default;
  explicit Label(std::string initial, float size = 40.0f) : text(std::move(initial)), fontSize(size) {}

  // The text is laid out at the size the label was laid out at, and drawn scaled with its object:
  // a screen that grows neither wraps its texts anew nor draws them again at every frame of it, and
  // one scaled to nothing shows none of them.
  void DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) override;

  // Draws the text now if anything it depends on changed (DrawInto calls this).
  void Refresh(int pixelSize, int wrapWidth);
  // The same for the size and wrap width it is drawn with in `screen` (pixels) on a canvas of
  // `canvasScale` pixels a unit.
  void RefreshFor(const Rect& screen, float canvasScale);
  int Renders() const { return renders_; }
  // The size in pixels of the drawn text.
  vec2 TextSize() const {
    return texture_.value ? vec2(texture_.value->Width(), texture_.value->Height()) : vec2(0.0f);
  }

 private:
  struct Drawn {
    std::string text;
    int pixelSize = -1;
    int wrapWidth = -1;
    TextAlign alignment = TextAlign::Left;
    bool operator==(const Drawn&) const = default;
  };
  // A copy draws its own texture, into the texture and buffers of a label freed before when there
  // is one (labels made again, as a scene started again makes them, allocate nothing for them).
  struct OwnTexture {
    TexturePtr value;
    Drawn drawn;
    TextImage image;  // the raster's output, its buffers reused from one text to the next
    TexturePtr spare;  // a freed label's texture, given this label's pixels at its first drawing
    OwnTexture() = default;
    OwnTexture(const OwnTexture&);
    OwnTexture& operator=(const OwnTexture&) { return *this; }
    ~OwnTexture();
  };
  OwnTexture texture_;
  int renders_ = 0;
};

}  // namespace engine
