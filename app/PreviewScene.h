#pragma once
// A small scene that shows what the renderer draws (pipes, rings of props, a cutter, dust under a
// sky). The driver shows it while the game's own scenes have no camera yet.

#include "engine/core/Scene.h"

namespace spinward {

void BuildPreviewScene(engine::Scene& scene);

}  // namespace spinward
