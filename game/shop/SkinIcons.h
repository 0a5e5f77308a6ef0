#pragma once
// The pictures of the skins, drawn by code from an entry's `icon` name (the finished art comes
// later): "ring_<n>" a toothed cutter ring, "pipe_<n>" a ring of props around a pipe, a name
// ending in "_random" a die. The number picks the colour and the count of teeth or props; any
// other name still gets a picture of its own kind. Made once per name and shared.

#include <string_view>

#include "engine/ui/Sprite.h"

namespace spinward {

engine::SpritePtr SkinIcon(std::string_view iconName);

}  // namespace spinward
