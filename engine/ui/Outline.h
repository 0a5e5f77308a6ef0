#pragma once
// A band round the picture of the object this one sits on (its parent): `from` to `to` canvas
// units out from that picture's edge, in this graphic's colour. Its outlines have the picture's
// corners grown by their distance out, as the focus ring's do, so a frame that marks a rounded cell
// is rounded as the cell is, whichever cell it is moved onto; a square picture gets square corners.
// Cut to the view of any scroll list above it, as every graphic is.
//
// The object's own rectangle places nothing of the band (it may hold other pictures, a badge), but
// the band is drawn only while that rectangle is laid out in view.

#include "engine/ui/Graphic.h"

namespace engine {

class Outline : public Graphic {
  ENGINE_COMPONENT(Outline)
 public:
  float from = 0.0f;
  float to = 8.0f;

  void DrawInto(RenderContext& context, const UiPlace& place, const vec4& tint) override;

 private:
  MeshPtr band_;  // kept while it is drawn: the pass reads it after DrawInto returns
};

}  // namespace engine
