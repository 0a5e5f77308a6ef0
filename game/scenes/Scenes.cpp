#include "game/scenes/Scenes.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/Loading.h"
#include "game/core/UISettings.h"
#include "game/scenes/ShopScreens.h"
#include "game/scenes/Templates.h"
#include "game/scenes/UiKit.h"
#include "game/shop/SkinIcons.h"

namespace spinward {

void BuildBootScene(engine::Scene& scene) {
  engine::SceneObject& loadingObject = scene.Create("Loading");
  // The sky shows behind the loading screen until the gameplay scene takes over.
  loadingObject.Add<engine::Camera>().sky = Materials().sky;

  engine::SceneObject& canvasObject = scene.Create("Canvas");
  canvasObject.Add<engine::Canvas>();
  canvasObject.Add<FitCanvas>();  // the portrait column whole in a landscape window
  engine::SceneObject& screen = ui::Panel(canvasObject, "Loading Screen", engine::vec4(0.0f));
  ui::Picture(screen, "Backdrop",
              engine::sprites::VerticalGradient(engine::vec4(0.2f, 0.16f, 0.4f, 1.0f),
                                                engine::vec4(0.08f, 0.05f, 0.16f, 1.0f)),
              ui::kCenter, engine::vec2(0.0f), engine::vec2(4000.0f));
  ui::Picture(screen, "Logo", SkinIcon("ring_1"), ui::kCenter, engine::vec2(0.0f, 260.0f),
              engine::vec2(380.0f));
  ui::Text(screen, "Title", ui::Key{"game.title"}, 120.0f, ui::kCenter, engine::vec2(0.0f, -20.0f),
           engine::vec2(1000.0f, 160.0f));
  ui::Text(screen, "Hint", ui::Key{"menu.how_to"}, ui::kSmallSize, ui::kCenter, engine::vec2(0.0f, -120.0f),
           engine::vec2(1000.0f, 70.0f), engine::vec4(1.0f, 1.0f, 1.0f, 0.75f));

  const engine::vec2 barSize(720.0f, 44.0f);
  auto& bar = ui::Picture(screen, "Progress", engine::sprites::RoundedRect(360, 22, 11.0f), ui::kBottom,
                          engine::vec2(0.0f, 360.0f), barSize, engine::vec4(1.0f, 1.0f, 1.0f, 0.2f));
  auto& fill = ui::Picture(bar.Owner(), "Fill", engine::sprites::RoundedRect(360, 22, 11.0f), ui::kCenter,
                           engine::vec2(0.0f), barSize, ui::kAccent);
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  ui::Text(screen, "Label", ui::Key{"loading.label"}, ui::kSmallSize, ui::kBottom, engine::vec2(0.0f, 440.0f),
           engine::vec2(600.0f, 70.0f), engine::vec4(1.0f, 1.0f, 1.0f, 0.85f));

  loadingObject.Add<Loading>().m_pProgress = fill;
  // The first music copy of the run: it survives into the gameplay scenes, whose own copies go. The
  // sound switch reaches it from its first note.
  UISettings::Apply(*GameMixer());
  scene.Instantiate(MusicTemplate()->Root());
}

void RegisterScenes(engine::Runtime& runtime) {
  RegisterBootTemplates();  // the gameplay scene's build registers the others
  runtime.RegisterScene(kBootSceneIndex, kBootSceneName, BuildBootScene);
  // Every attempt loads the gameplay scene again; it is built once and started again in place.
  runtime.RegisterScene(kGamePlaySceneIndex, kGamePlaySceneName, BuildGamePlayScene, engine::SceneReload::InPlace);
}

}  // namespace spinward
