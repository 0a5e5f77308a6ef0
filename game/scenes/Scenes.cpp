#include "game/scenes/Scenes.h"

#include "engine/render/Camera.h"
#include "game/scenes/BootLoader.h"
#include "game/scenes/Templates.h"

namespace spinward {

void BuildBootScene(engine::Scene& scene) {
  engine::SceneObject& loading = scene.Create("Loading");
  // The sky shows for the frame or two before the gameplay scene takes over.
  loading.Add<engine::Camera>().sky = Materials().sky;
  loading.Add<BootLoader>();
}

void RegisterScenes(engine::Runtime& runtime) {
  RegisterGameTemplates();
  runtime.RegisterScene(kBootSceneIndex, kBootSceneName, BuildBootScene);
  runtime.RegisterScene(kGamePlaySceneIndex, kGamePlaySceneName, BuildGamePlayScene);
}

}  // namespace spinward
