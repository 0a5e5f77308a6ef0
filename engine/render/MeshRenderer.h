#pragma once
// Draws a shared mesh with a shared material at its object's world transform, while the component
// is enabled and its object active. Renderers that share mesh and material are drawn together in
// one instanced call.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Registry.h"

namespace engine {

class MeshRenderer : public Component {
  ENGINE_FAST_KIND(MeshRenderer, kKindMeshRenderer)
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshPtr mesh;
  MaterialPtr material;
  // Multiplies the material's colour for this object only (does not split the instanced batch).
  vec4 tint{1.0f};

  MeshRenderer() = default;
  MeshRenderer(MeshPtr meshToDraw, MaterialPtr materialToUse)
      : mesh(std::move(meshToDraw)), material(std::move(materialToUse)) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LiveList<MeshRenderer>;
  LiveSlot liveSlot;
};

}  // namespace engine
