#include "game/scenes/Scenes.h"

#include "game/scenes/BootLoader.h"
#include "game/scenes/Templates.h"

namespace spinward {

void BuildBootScene(engine::Scene& scene) {
  scene.Create("Loading").Add<BootLoader>();
}

void RegisterScenes(engine::Runtime& runtime) {
  RegisterGameTemplates();
  runtime.RegisterScene(kBootSceneIndex, kBootSceneName, BuildBootScene);
  runtime.RegisterScene(kGamePlaySceneIndex, kGamePlaySceneName, BuildGamePlayScene);
}

}  // namespace spinward
