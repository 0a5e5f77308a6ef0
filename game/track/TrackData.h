#pragma once
// The track's data: the prop configurations of the pipe skins (one file, "Track/props") and the
// rules a generator's configuration must keep. Both report every problem with the file and the
// field, so `--check-data` and the scene builder can name what to fix.
//
// Prop file: { "configs": [ { "name": "pipe_1", "mesh": "cube", "meshScale": 0.3, "lineSpace": 1.5,
//   "randomOffset": false, "randomRotate": true,
//   "propParams": [ {"radius": 1.2, "num": 12}, {"radius": 2.0, "num": 18}, {"radius": 2.8, "num": 24} ] } ]
//   }
// "mesh" names a generated dust mesh: cube, sphere, gem, cone or cylinder.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetReader.h"
#include "game/core/LevelConfig.h"
#include "game/track/PipeGenerator.h"

namespace spinward {

inline constexpr std::string_view kPropConfigsPath = "Track/props";

// Sane ranges of a prop configuration. A pipe is 10 long, so the spacing bounds its lines to 20;
// with at most 64 props a ring, a pipe holds at most 1280 props, and the pool stays bounded.
namespace track_limits {
inline constexpr float kMinRadius = 0.1f;
inline constexpr float kMaxRadius = 10.0f;
inline constexpr int kMaxPropsOnRing = 64;
inline constexpr float kMinMeshScale = 0.01f;
inline constexpr float kMaxMeshScale = 5.0f;
inline constexpr float kMinLineSpace = 0.5f;
inline constexpr float kMaxLineSpace = 10.0f;
inline constexpr std::size_t kMaxPropParams = 16;
inline constexpr std::size_t kMaxPropConfigs = 256;
}  // namespace track_limits

void Decode(const engine::AssetReader& reader, PipeGenerator::PropParam& out);
void Decode(const engine::AssetReader& reader, PipeGenerator::PropConfig& out);

struct PropConfigFile {
  std::vector<PipeGenerator::PropConfig> configs;
};
// Also checks that the names are unique.
void Decode(const engine::AssetReader& reader, PropConfigFile& out);

// The configurations of a prop file, or none when it is broken; its errors go to `errors` when
// given, else to the log.
std::vector<PipeGenerator::PropConfig> LoadPropConfigs(std::string_view path = kPropConfigsPath,
                                                       std::vector<std::string>* errors = nullptr);

// Every problem of the track's and the skins' data files: the prop file, both skin folders and the
// themes file, each message naming the file and the field. Template names are checked against the
// PrefabLibrary, so the caller (the data check) builds the game's templates first.
std::vector<std::string> CheckTrackFiles();

// The rules of a generator's configuration against the level table and the pipe-skin catalogue:
// unique configuration names, one configuration per pipe skin that can be in force (every entry of
// "Skins/Pipes" but the random one), three ring parameters each, ordinary segments to draw from, and
// an obstacle template for every kind the level table can return in each size class. `source`
// names where the configuration came from. Empty when sound; logs nothing.
std::vector<std::string> CheckTrackConfig(const PipeGenerator& generator,
                                          const std::vector<LevelConfig>& levels, const std::string& source);

}  // namespace spinward
