#include "engine/ui/Graphic.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {

// The own materials of graphics gone, for the graphics made after them.
std::vector<MaterialPtr>& SpareMaterials() {
  static std::vector<MaterialPtr> spares;
  return spares;
}

}  // namespace

Graphic::OwnMaterial::~OwnMaterial() {
  if (!value || value.use_count() != 1 || SpareMaterials().size() >= 256) return;
  value->SetTexture(nullptr);
  SpareMaterials().push_back(std::move(value));
}

const Material& Graphic::DrawMaterial(const TexturePtr& texture) {
  if (material && material->Family() != ShaderFamily::Unlit) return *material;
  if (!own_.value && !SpareMaterials().empty()) {
    own_.value = std::move(SpareMaterials().back());
    SpareMaterials().pop_back();
  }
  if (!own_.value) {
    own_.value = Material::Create(ShaderFamily::Unlit, "ui");
    // The canvas is flat and drawn in order: blend, never write depth, draw either winding (the
    // layout's y-down rectangles are flipped into the y-up pixel view).
    own_.value->transparent = true;
    own_.value->doubleSided = true;
  }
  own_.value->SetColor("_Color", material ? material->GetColor("_Color") : vec4(1.0f));
  if (own_.value->GetTexture() != texture) own_.value->SetTexture(texture);
  return *own_.value;
}

void Graphic::DrawQuad(RenderContext& context, const Rect& quad, const Rect& clip, const FillShape& fill,
                       const TexturePtr& texture, const vec4& tint) {
  if (quad.Empty() || quad.Intersect(clip).Empty()) return;
  // Blended at no opacity, it would leave every pixel as it is, at the cost of shading them all
  // (a full-screen catcher of presses, a faded-out picture).
  const vec4 drawn = color * tint;
  const Material& drawWith = DrawMaterial(texture);
  if (drawWith.transparent && drawn.a <= 0.0f) return;
  Rect unitClip{(clip.position - quad.position) / quad.size, clip.size / quad.size};
  shape_ = UnitShape(fill, unitClip);
  if (!shape_) return;
  // Layout measures from the top; the pixel view counts from the bottom.
  auto height = static_cast<float>(context.ViewportSize().y);
  glm::mat4 flip =
      glm::scale(glm::translate(glm::mat4(1.0f), vec3(0.0f, height, 0.0f)), vec3(1.0f, -1.0f, 1.0f));
  context.Draw(*shape_, drawWith, flip * UnitToPixels(quad), drawn);
  // Canvas draws keep hierarchy order; the batcher would sort a pass's transparent draws by
  // distance, so each one goes out on its own.
  context.Flush();
}

}  // namespace engine
