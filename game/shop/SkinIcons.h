#pragma once
// The pictures of the skins. Drawn by code from an entry's `icon` name: "ring_<n>" a toothed
// cutter ring, "pipe_<n>" a ring of props around a pipe, a name ending in "_random" a die. The
// number picks the colour and the count of teeth or props; any other name still gets a picture of
// its own kind. Made once per name and shared.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace spinward {

// The picture of the skin whose entry is named `iconName`: rendered from the entry's own meshes
// (IconRenderer.h, cached in the data directory's "cache" folder) once its templates exist, drawn
// by code before that, for the random entries and for names without an entry.
engine::SpritePtr SkinIcon(std::string_view iconName);
// The data directory's folder of rendered pictures.
inline constexpr std::string_view kIconCacheFolder = "cache";
// The picture drawn by code alone.
engine::SpritePtr DrawnSkinIcon(std::string_view iconName);

}  // namespace spinward
