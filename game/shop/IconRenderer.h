#pragma once
// Pictures of the skins rendered from their own meshes: a ring skin's cutter model seen tipped
// towards the viewer, a pipe skin's props on a ring round a short pipe. The rendering is done on
// the CPU (a small z-buffered rasteriser with the game's light, four samples a pixel), so it needs
// no window or GL and gives the same pixels everywhere, headless runs and tests included.
//
// A rendered picture is cached in `<cache>/icons/<name>.icon` with a key computed from everything
// that went into it (the meshes, their placement and colours, the picture size, the renderer's
// version): a changed template renders anew, an unchanged one is read back. A missing, damaged or
// stale cache file is rendered again and rewritten; a cache that cannot be written costs only the
// time to render next start.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace spinward {

struct ShopItemData;

struct IconPart {
  engine::MeshPtr mesh;
  glm::mat4 transform{1.0f};
  engine::vec3 colour{1.0f};
};

struct IconScene {
  std::vector<IconPart> parts;
  float pitchDegrees = 30.0f;  // how far the view looks down on the model
};

struct RenderedIcon {
  int size = 0;
  std::vector<std::uint8_t> rgba;  // size × size, rows from the top, straight alpha
  bool fromCache = false;
  bool Empty() const { return rgba.empty(); }
};

inline constexpr int kIconSize = 128;

// The scene of an entry's picture: its first templates' meshes (props round a pipe, or the
// cutter), coloured after the entry's cell colour. Empty when the entry has no mesh to show.
IconScene SceneOfEntry(const ShopItemData& entry);

// Renders the scene, framed to fill the square with a small margin; transparent where empty.
RenderedIcon RenderIcon(const IconScene& scene, int size = kIconSize);

// The key of a scene's picture: equal scenes give equal keys.
std::uint64_t IconKey(const IconScene& scene, int size = kIconSize);

// The entry's picture, read from `cacheDirectory` when a valid one is there, else rendered and
// written there (`cacheDirectory` empty: no cache). Empty when the entry has nothing to render.
RenderedIcon EntryIcon(const ShopItemData& entry, const std::filesystem::path& cacheDirectory);
// How many entry pictures EntryIcon has made (rendered or read back) in this process.
std::uint64_t EntryIconCount();

}  // namespace spinward
