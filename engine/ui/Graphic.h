#pragma once
// What images and labels share: a colour (which the animator can key), an optional material that
// replaces the default unlit look, and whether the graphic catches presses (a panel that must keep
// taps away from the game). Graphics draw in the canvas pass, into the rectangle the layout gave
// their object, cut to the view of any scroll list above them.

#include "engine/anim/Colorable.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RenderContext;

// Where the layout put a graphic this frame.
struct UiPlace {
  Rect screen;               // pixels, y down, as drawn
  Rect clip;                 // pixels
  float canvasScale = 1.0f;  // pixels a canvas unit
  // The scale its object and those above it are drawn at (1 but while a screen grows, shrinks or
  // is held back), and the size in pixels the object was laid out at before it.
  vec2 scale{1.0f};
  vec2 size{0.0f};
};

class Graphic : public Component, public Colorable {
  ENGINE_FAST_KIND(Graphic, kKindGraphic)
 public:
  vec4 color{1.0f};
  // Optional. An unlit material lends its _Color (times this colour) and draws with this graphic's
  // picture; any other family is drawn as it is.
  MaterialPtr material;
  // Presses that land on this graphic go to the user interface, not to the game.
  bool raycastTarget = false;

  vec4 GetColor() const override { return color; }
  void SetColor(const vec4& value) override { color = value; }

  // `tint` is the state of a control on the same object.
  virtual void DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) = 0;

 protected:
  // The material to draw `texture` with this frame.
  const Material& DrawMaterial(const TexturePtr& texture);
  // Draws the unit-square shape `mesh` over `quad`, cut to `clip`.
  void DrawQuad(RenderContext& context, const Rect& quad, const Rect& clip, const FillShape& fill,
                const TexturePtr& texture, const vec4& tint);

 private:
  // Each graphic draws with a material of its own (a copy starts without one), so that changing
  // one image's picture never changes another's.
  struct OwnMaterial {
    MaterialPtr value;
    OwnMaterial() = default;
    OwnMaterial(const OwnMaterial&) {}
    OwnMaterial& operator=(const OwnMaterial&) { return *this; }
    ~OwnMaterial();  // gives the material to the next graphic made (graphics come and go in play)
  };
  OwnMaterial own_;
  MeshPtr shape_;  // kept while it is drawn: the pass reads it after DrawQuad returns
};

}  // namespace engine
