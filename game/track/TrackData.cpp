/*
 * Reads the prop configurations of the pipe skins from their asset file and checks the track's
 * data for mistakes. The decoders refuse out-of-range numbers, unknown mesh names and repeated
 * names while a file loads. Two separate checks build on that: one looks at the files and how they
 * fit together, the other at a generator already filled in and the level table it will serve. Both
 * gather their findings as text, one message per problem, so an empty list means nothing was
 * found.
 */
#include "game/track/TrackData.h"

#include <algorithm>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Meshes.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/LevelTheme.h"

namespace spinward {
namespace {

// PropLine uses the PropType value as an index into propParams, so this count has to match that
// enum.
constexpr std::size_t kPropTypes = 3;  // Small, Medium, Big

// Gives null for a name it does not know, which the decoder below turns into an error on the mesh
// field.
engine::MeshPtr DustMesh(const std::string& name) {
  namespace shapes = engine::shapes;
  if (name == "cube") return shapes::SharedMesh("dust_cube", [] { return shapes::Box(); });
  if (name == "sphere") return shapes::SharedMesh("dust_sphere", [] { return shapes::Sphere(0.5f, 6, 8); });
  if (name == "gem") return shapes::SharedMesh("dust_gem", [] { return shapes::Gem(); });
  if (name == "cone") return shapes::SharedMesh("dust_cone", [] { return shapes::Cone(0.5f, 1.0f, 8); });
  if (name == "cylinder")
    return shapes::SharedMesh("dust_cylinder", [] { return shapes::Cylinder(0.5f, 1.0f, 8); });
  return nullptr;
}

}  // namespace

// The count starts at 1 because PropLine divides the full turn by it, and lays nothing for 0 or
// less.
void Decode(const engine::AssetReader& reader, PipeGenerator::PropParam& out) {
  reader.FieldIn("radius", out.radius, track_limits::kMinRadius, track_limits::kMaxRadius);
  reader.FieldIn("num", out.num, 1, track_limits::kMaxPropsOnRing);
}

void Decode(const engine::AssetReader& reader, PipeGenerator::PropConfig& out) {
  reader.Field("name", out.name);
  std::string mesh;
  reader.Field("mesh", mesh);
  reader.FieldIn("meshScale", out.meshScale, track_limits::kMinMeshScale, track_limits::kMaxMeshScale);
  reader.FieldIn("lineSpace", out.lineSpace, track_limits::kMinLineSpace, track_limits::kMaxLineSpace);
  // Either flag may be left out and is then false; PropLine then makes no random draw for the turn
  // or for the jitter.
  reader.Optional("randomOffset", out.randomOffset, false);
  reader.Optional("randomRotate", out.randomRotate, false);
  // One entry per size class (Small, Medium, Big); more are never read.
  reader.Field("propParams", out.propParams) &&
      reader.CheckCount("propParams", out.propParams.size(), kPropTypes, track_limits::kMaxPropParams);
  // An empty name leaves the mesh unset and adds no error here.
  if (!mesh.empty()) {
    out.mesh = DustMesh(mesh);
    if (!out.mesh)
      reader.FailField("mesh", "unknown dust mesh '" + mesh + "' (cube, sphere, gem, cone, cylinder)");
  }
}

void Decode(const engine::AssetReader& reader, PropConfigFile& out) {
  // The count is checked only if the list itself was read, so one bad field does not give two
  // errors.
  reader.Field("configs", out.configs) &&
      reader.CheckCount("configs", out.configs.size(), 0, track_limits::kMaxPropConfigs);
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < out.configs.size(); ++i) {
    // emplace keeps the first index of a name. With the names a, b, a, a, both configs[2] and
    // configs[3] are reported as repeating configs[0].
    auto [it, inserted] = seen.emplace(out.configs[i].name, i);
    if (!inserted) {
      reader.FailField(
          "configs[" + std::to_string(i) + "].name",
          "'" + out.configs[i].name + "' is already the name of configs[" + std::to_string(it->second) + "]");
    }
  }
}

// A file that fails to load gives an empty list, just as a file without configurations does; only
// the reported error tells the two apart.
std::vector<PipeGenerator::PropConfig> LoadPropConfigs(std::string_view path,
                                                       std::vector<std::string>* errors) {
  engine::AssetResult<PropConfigFile> file = engine::Assets::Load<PropConfigFile>(path);
  if (!file) {
    engine::ReportAssetError(file.Error(), errors);
    return {};
  }
  return std::move(file->configs);
}

std::vector<std::string> CheckTrackFiles() {
  std::vector<std::string> errors;
  std::vector<PipeGenerator::PropConfig> configs = LoadPropConfigs(kPropConfigsPath, &errors);
  for (std::string_view folder : {catalogue::kPipesFolder, catalogue::kRingsFolder}) {
    for (std::string& error : catalogue::CheckFolder(folder)) errors.push_back(std::move(error));
  }
  // Names are compared only after everything above loaded without errors; otherwise one unreadable
  // file would also report each skin as lacking its configuration.
  if (errors.empty()) {
    // Every pipe skin but the random one needs its configuration.
    std::map<std::string, int> names;
    for (const PipeGenerator::PropConfig& config : configs) names[config.name] = 1;
    for (const ShopItemData& skin : catalogue::LoadFolder(catalogue::kPipesFolder)) {
      if (skin.name != catalogue::kRandomPipe && !names.contains(skin.name)) {
        errors.push_back(std::string(kPropConfigsPath) +
                         ".json: field 'configs': no configuration is named '" + skin.name +
                         "', the name of a pipe skin");
      }
    }
  }
  // The themes are loaded just for the errors this adds, and even when earlier checks have failed.
  LoadThemes(kThemesPath, &errors);
  return errors;
}

// Each message names the source and the field, as in "source: field 'propList[2].lineSpace': must
// be above 0". Checking goes on after a failure, so one call reports all the broken rules.
std::vector<std::string> CheckTrackConfig(const PipeGenerator& generator,
                                          const std::vector<LevelConfig>& levels, const std::string& source) {
  std::vector<std::string> errors;
  auto fail = [&](const std::string& field, const std::string& what) {
    errors.push_back(source + ": field '" + field + "': " + what);
  };
  std::map<std::string, std::size_t> names;
  for (std::size_t i = 0; i < generator.propList.size(); ++i) {
    const PipeGenerator::PropConfig& config = generator.propList[i];
    const std::string field = "propList[" + std::to_string(i) + "]";
    auto [it, inserted] = names.emplace(config.name, i);
    if (!inserted)
      fail(field + ".name",
           "'" + config.name + "' is already used by propList[" + std::to_string(it->second) + "]");
    // With two entries a Big line would find no ring at index 2 and lay no props.
    if (config.propParams.size() < kPropTypes) {
      fail(field + ".propParams",
           "needs 3 entries (Small, Medium, Big), has " + std::to_string(config.propParams.size()));
    }
    // Written as a negation so that NaN, which compares false with everything, fails too.
    if (!(config.lineSpace > 0.0f)) fail(field + ".lineSpace", "must be above 0");
  }
  for (const ShopItemData& skin : catalogue::LoadFolder(catalogue::kPipesFolder)) {
    // The random entry lists first, so a random pick never puts it in force.
    if (skin.name == catalogue::kRandomPipe) continue;
    if (!names.contains(skin.name))
      fail("propList", "no prop configuration for the pipe skin '" + skin.name + "'");
  }
  if (generator.pipePrefabs.empty()) fail("pipePrefabs", "needs at least one segment template");
  for (std::size_t i = 0; i < generator.pipePrefabs.size(); ++i) {
    if (!generator.pipePrefabs[i]) fail("pipePrefabs[" + std::to_string(i) + "]", "is empty");
  }
  if (!generator.finishPipe) fail("finishPipe", "is not set");
  // The kinds the level table can return: every kind with a weight above 0.
  int highestKind = -1;
  // If no weight is above 0 the highest kind stays -1, and even empty obstacle arrays pass the
  // size test below.
  for (const LevelConfig& level : levels) {
    for (const Obstacle& obstacle : level.obstacles) {
      if (obstacle.weight > 0) highestKind = std::max(highestKind, static_cast<int>(obstacle.otype));
    }
  }
  const std::pair<const char*, const std::vector<TemplatePtr>*> arrays[] = {
      {"smallObstacles", &generator.smallObstacles},
      {"mediumObstacles", &generator.mediumObstacles},
      {"bigObstacles", &generator.bigObstacles}};
  for (const auto& [field, array] : arrays) {
    // Kinds are indices, so a highest kind of 4 needs 5 entries. The size is cast to int because
    // an unsigned comparison would turn -1 into a huge number and fail each array.
    if (static_cast<int>(array->size()) <= highestKind) {
      fail(field, "the level table can ask for obstacle kind " + std::to_string(highestKind) +
                      ", the array has " + std::to_string(array->size()) + " entries");
    }
    // Empty entries are reported at every index, including those above the highest kind the levels
    // use.
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!(*array)[i]) fail(std::string(field) + "[" + std::to_string(i) + "]", "is empty");
    }
  }
  return errors;
}

}  // namespace spinward
