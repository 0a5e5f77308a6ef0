/*
 * Puts each enabled renderer into one registry, created on first use, and takes it out on disable.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::OnEnable() {
  RenderRegistry::Get().renderers.Add(*this);
}
void MeshRenderer::OnDisable() {
  RenderRegistry::Get().renderers.Remove(*this);
}

RenderRegistry& RenderRegistry::Get() {
  static RenderRegistry registry;
  return registry;
}

}  // namespace engine
