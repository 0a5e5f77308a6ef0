#pragma once
// One colour theme per attempt, drawn at random when the scene loads, written into the shared
// materials by shader property name so that everything drawn with them changes at once, and into
// one interface image. A float of 0 in a theme means "leave the material's value as it is"; colours
// are always written.
//
// Preview mode (set by tools that show the scene without playing it) re-applies the theme at
// `selectedIdx`, clamped to the list, every frame.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class AssetReader;
class Graphic;
}  // namespace engine

namespace spinward {

class LevelTheme : public engine::Component {
  ENGINE_COMPONENT(LevelTheme)

 public:
  struct MaterialParam {
    engine::vec4 ColorLow{1.0f};
    engine::vec4 ColorHigh{1.0f};
    engine::vec4 ColorX{1.0f};
    engine::vec4 ColorY{1.0f};
    float yPosLow = 0.0f;
    float yPosHigh = 0.0f;
    float GradientStrength = 0.0f;
    float EmissiveStrengh = 0.0f;
  };
  struct SkyParam {
    engine::vec4 Color1{1.0f};
    engine::vec4 Color2{1.0f};
    float Intensity = 0.0f;
    float Exponent = 0.0f;
    float UpVectorPitch = 0.0f;
    float UpVectorYaw = 0.0f;
  };
  struct MaterialGroup {
    SkyParam background;
    MaterialParam player;
    MaterialParam obstacle;
    MaterialParam prop;
    MaterialParam finishMain;
    MaterialParam finishLight;
  };

  engine::Ref<engine::Graphic> fill;  // tinted with the theme's prop colour X
  engine::MaterialPtr mat_background;
  engine::MaterialPtr mat_player;
  engine::MaterialPtr mat_obstacle;
  engine::MaterialPtr mat_prop;
  engine::MaterialPtr mat_finishMain;
  engine::MaterialPtr mat_finishLight;
  engine::MaterialPtr mat_dust;
  int selectedIdx = 0;
  std::vector<MaterialGroup> materialGroups;

  static inline bool previewMode = false;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void UpdateGroup(int index);
  static void UpdateMaterial(const MaterialParam& param, engine::Material* mat);
  static void UpdateSkyMat(const SkyParam& param, engine::Material* mat);
};

// The themes file: { "themes": [ { "background": {...}, "player": {...}, ... }, ... ] }.
void Decode(const engine::AssetReader& reader, LevelTheme::MaterialParam& out);
void Decode(const engine::AssetReader& reader, LevelTheme::SkyParam& out);
void Decode(const engine::AssetReader& reader, LevelTheme::MaterialGroup& out);
inline constexpr const char* kThemesPath = "Themes/themes";
// The themes of a file; a broken file gives no themes, and its errors (with the file and field) go
// to `errors` when given, else to the log.
std::vector<LevelTheme::MaterialGroup> LoadThemes(const std::string& path = kThemesPath,
                                                  std::vector<std::string>* errors = nullptr);

}  // namespace spinward
