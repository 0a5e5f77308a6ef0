#include "game/scenes/Scenes.h"

namespace spinward {

void RegisterScenes(engine::Runtime& runtime) {
  // The scenes grow as the game's components land; for now they hold their root objects only.
  runtime.RegisterScene(kBootSceneIndex, "Boot", [](engine::Scene& scene) { scene.Create("Loading"); });
  runtime.RegisterScene(kGamePlaySceneIndex, kGamePlaySceneName,
                        [](engine::Scene& scene) { scene.Create("Game Manager"); });
}

}  // namespace spinward
