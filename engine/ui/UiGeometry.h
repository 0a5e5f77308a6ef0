#pragma once
// The shapes widgets draw, in the unit square of their rectangle (u right, v down, texture
// coordinates equal to the position): the whole square, a fill (horizontal, vertical, radial) and
// either one cut to a clipping box. Meshes never change once built, so shapes are shared: the same
// fill and clip give the same mesh, and amounts and clip edges are rounded to 1/1024 so that a bar
// filling up or a list scrolling reuses a bounded set of them.

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where a fill starts: the side it grows from (horizontal, vertical) or the side the radial sweep
// starts at.
enum class FillOrigin { Left, Right, Bottom, Top };

struct FillShape {
  FillMethod method = FillMethod::None;
  FillOrigin origin = FillOrigin::Left;
  float amount = 1.0f;
  bool clockwise = true;
};

// Null when nothing is left to draw (an empty fill or a box that misses the square). `clip` is in
// the same unit square (it may reach past it).
MeshPtr UnitShape(const FillShape& fill, const Rect& clip = Rect{vec2(0.0f), vec2(1.0f)});

// The band between two outlines round a box of `size` pixels whose corners have `radius` (across
// and down: a rounded picture stretched unevenly has oval corners): the outlines `from` and `to`
// pixels out from its edge (from < to), each rounded with the box's radius grown by its distance
// out, so that the band keeps the box's shape at every width. A box with square corners (radius
// 0) keeps square corners. In pixels (y down), from the box's top-left corner. Shared as
// UnitShape's are: null when there is nothing to draw.
MeshPtr RoundedBand(vec2 size, vec2 radius, float from, float to);

// The model matrix that maps the unit square onto a rectangle of pixels (y down).
glm::mat4 UnitToPixels(const Rect& pixels);

}  // namespace engine
