/*
 * Loads colour themes from an asset file, validates them and writes one at a time into the shared
 * materials. LoadThemes decodes the file through the Decode overloads and passes each theme to
 * danger::CheckTheme; one bad theme rejects the whole list. OnCreate draws from materialGroups, so
 * the list must be filled before then for the draw to happen, while OnUpdate applies the selected
 * group again in preview mode. Materials that are not assigned are skipped.
 */
#include "game/track/LevelTheme.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "game/track/DangerColours.h"

namespace spinward {

void LevelTheme::OnCreate() {
  if (materialGroups.empty()) return;  // no theme: the materials keep their values
  // UpdateGroup indexes without a check, so its callers must keep the index within 0..size-1.
  UpdateGroup(engine::Random::Range(0, static_cast<int>(materialGroups.size())));
}

void LevelTheme::OnUpdate() {
  // The empty check also protects the clamp below, where an empty list would make `last` and the
  // index -1. With three groups, a selectedIdx of -2 gives 0 and 7 gives 2.
  if (!previewMode || materialGroups.empty()) return;
  const int last = static_cast<int>(materialGroups.size()) - 1;
  UpdateGroup(std::min(std::max(selectedIdx, 0), last));
}

void LevelTheme::UpdateGroup(int index) {
  const MaterialGroup& g = materialGroups[static_cast<std::size_t>(index)];
  if (fill) fill->SetColor(g.prop.ColorX);
  UpdateSkyMat(g.background, mat_background.get());
  UpdateMaterial(g.player, mat_player.get());
  UpdateMaterial(g.obstacle, mat_obstacle.get());
  UpdateMaterial(g.prop, mat_prop.get());
  UpdateMaterial(g.finishMain, mat_finishMain.get());
  UpdateMaterial(g.finishLight, mat_finishLight.get());
  // The dust takes the sky's colours; its floats stay as authored.
  if (mat_dust) {
    // The sky's two colours fill four properties: Color1 goes to both the low and the high end,
    // Color2 to both ColorX and ColorY.
    mat_dust->SetColor("_ColorLow", g.background.Color1);
    mat_dust->SetColor("_ColorHigh", g.background.Color1);
    mat_dust->SetColor("_ColorX", g.background.Color2);
    mat_dust->SetColor("_ColorY", g.background.Color2);
  }
}

void LevelTheme::UpdateMaterial(const MaterialParam& param, engine::Material* mat) {
  if (!mat) return;
  mat->SetColor("_ColorLow", param.ColorLow);
  mat->SetColor("_ColorHigh", param.ColorHigh);
  mat->SetColor("_ColorX", param.ColorX);
  mat->SetColor("_ColorY", param.ColorY);
  // A theme cannot write a float of exactly 0, since that value marks a property to leave alone.
  if (param.yPosLow != 0.0f) mat->SetFloat("_yPosLow", param.yPosLow);
  if (param.yPosHigh != 0.0f) mat->SetFloat("_yPosHigh", param.yPosHigh);
  if (param.GradientStrength != 0.0f) mat->SetFloat("_GradientStrength", param.GradientStrength);
  if (param.EmissiveStrengh != 0.0f) mat->SetFloat("_EmissiveStrengh", param.EmissiveStrengh);
}

void LevelTheme::UpdateSkyMat(const SkyParam& param, engine::Material* mat) {
  if (!mat) return;
  mat->SetColor("_Color1", param.Color1);
  mat->SetColor("_Color2", param.Color2);
  if (param.Intensity != 0.0f) mat->SetFloat("_Intensity", param.Intensity);
  if (param.Exponent != 0.0f) mat->SetFloat("_Exponent", param.Exponent);
  if (param.UpVectorPitch != 0.0f) mat->SetFloat("_UpVectorPitch", param.UpVectorPitch);
  if (param.UpVectorYaw != 0.0f) mat->SetFloat("_UpVectorYaw", param.UpVectorYaw);
}

void Decode(const engine::AssetReader& reader, LevelTheme::MaterialParam& out) {
  reader.Field("ColorLow", out.ColorLow);
  reader.Field("ColorHigh", out.ColorHigh);
  reader.Field("ColorX", out.ColorX);
  reader.Field("ColorY", out.ColorY);
  // An omitted float decodes to 0, which UpdateMaterial skips. The obstacle entry still has to
  // give two of them: CheckTheme compares its GradientStrength and EmissiveStrengh with 0.6 and
  // 0.15, so leaving them out fails the theme.
  reader.Optional("yPosLow", out.yPosLow, 0.0f);
  reader.Optional("yPosHigh", out.yPosHigh, 0.0f);
  reader.Optional("GradientStrength", out.GradientStrength, 0.0f);
  reader.Optional("EmissiveStrengh", out.EmissiveStrengh, 0.0f);
}

void Decode(const engine::AssetReader& reader, LevelTheme::SkyParam& out) {
  reader.Field("Color1", out.Color1);
  reader.Field("Color2", out.Color2);
  reader.Optional("Intensity", out.Intensity, 0.0f);
  reader.Optional("Exponent", out.Exponent, 0.0f);
  reader.Optional("UpVectorPitch", out.UpVectorPitch, 0.0f);
  reader.Optional("UpVectorYaw", out.UpVectorYaw, 0.0f);
}

void Decode(const engine::AssetReader& reader, LevelTheme::MaterialGroup& out) {
  reader.Field("background", out.background);
  reader.Field("player", out.player);
  reader.Field("obstacle", out.obstacle);
  reader.Field("prop", out.prop);
  reader.Field("finishMain", out.finishMain);
  reader.Field("finishLight", out.finishLight);
}

namespace {
struct ThemesFile {
  std::vector<LevelTheme::MaterialGroup> themes;
};
// An attempt draws one theme; a few dozen are plenty.
constexpr std::size_t kMaxThemes = 64;
void Decode(const engine::AssetReader& reader, ThemesFile& out) {
  // The && skips the count check when the list itself could not be read. The lower bound is 0, so
  // an empty list is accepted.
  reader.Field("themes", out.themes) && reader.CheckCount("themes", out.themes.size(), 0, kMaxThemes);
}
}  // namespace

std::vector<LevelTheme::MaterialGroup> LoadThemes(const std::string& path, std::vector<std::string>* errors) {
  engine::AssetResult<ThemesFile> file = engine::Assets::Load<ThemesFile>(path);
  if (!file) {
    engine::ReportAssetError(file.Error(), errors);
    return {};
  }
  // The danger language holds whatever the file says: a theme that bends it is bad data like any
  // other, reported with its field, and the file gives no themes (the materials keep their own
  // values, which speak the language).
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < file->themes.size(); ++i) {
    // The quote is left open for CheckTheme to close after the field, giving for example
    // Themes/themes.json: field 'themes[2].prop'.
    const std::string where = path + ".json: field 'themes[" + std::to_string(i) + "]";
    for (std::string& problem : danger::CheckTheme(file->themes[i], where))
      problems.push_back(std::move(problem));
  }
  // The problems of every theme have been gathered by now, so one load reports them all instead of
  // stopping at the first.
  if (!problems.empty()) {
    for (const std::string& problem : problems) engine::ReportAssetError(problem, errors);
    return {};
  }
  // The vector is a member of the local result, so without std::move it would be copied.
  return std::move(file->themes);
}

}  // namespace spinward
