// The gameplay scene, built in code: the game manager, the track, the cutter, the camera rig, the
// theme, the sounds and the interface (GameScreens.h).
// Creation order matters: the game manager's first frame (key roll, pipe ids) runs before the
// generator's first blocks.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "game/ads/AdServices.h"
#include "game/core/GameManager.h"
#include "game/core/LevelTable.h"
#include "game/player/PlayerController.h"
#include "game/scenes/CutterLook.h"
#include "game/scenes/GameScreens.h"
#include "game/scenes/GameSounds.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/Templates.h"
#include "game/scenes/TopLayers.h"
#include "game/screens/RewardItemData.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/CameraFollow.h"
#include "game/track/CameraShake.h"
#include "game/track/LevelTheme.h"
#include "game/track/PipeGenerator.h"
#include "game/track/PropPool.h"
#include "game/track/TrackData.h"

namespace spinward {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;

constexpr vec3 kCutterStart{0.0f, 1.0f, 0.0f};
// Where the camera looks from, relative to the cutter: in front and a little above, so the ring
// sits low on the screen with the track ahead rising above it.
constexpr vec3 kCameraFromCutter{0.0f, 2.6f, -15.5f};
constexpr float kCameraPitch = -4.0f;  // degrees; negative looks up

// --- the cutter ----------------------------------------------------------------------------------------

engine::ParticleEmitter& AddEmitter(SceneObject& parent, const char* name,
                                    const engine::MaterialPtr& material) {
  SceneObject& object = parent.AddChild(name);
  object.transform.SetLocalEulerAngles(vec3(-60.0f, 0.0f, 0.0f));  // tipped towards the camera
  auto& emitter = object.Add<engine::ParticleEmitter>();
  emitter.material = material;
  emitter.lifetime = 0.6f;
  emitter.startSpeed = 5.0f;
  emitter.spreadAngle = 60.0f;
  emitter.gravity = vec3(0.0f, -12.0f, 0.0f);
  emitter.endSizeFactor = 0.2f;
  emitter.startColor = vec4(1.0f);
  emitter.endColor = vec4(1.0f, 1.0f, 1.0f, 0.0f);
  return emitter;
}

}  // namespace

void BuildGamePlayScene(engine::Scene& scene) {
  RegisterGameTemplates();
  // The skin screens and the reward panels show these at every showing: read with the scene, and
  // again only when a file of them changes.
  catalogue::Folder(catalogue::kPipesFolder);
  catalogue::Folder(catalogue::kRingsFolder);
  rewards::Folder();
  const GameMaterials& materials = Materials();

  auto& manager = scene.Create(std::string(kGameManagerObjectName)).Add<GameManager>();
  manager.levels = LoadLevelTable();
  manager.servicesPrefab = ServicesTemplate();

  SceneObject& generatorObject = scene.Create("Pipe Generator");
  auto& generator = generatorObject.Add<PipeGenerator>();
  // Four segments: the track ahead reaches the top of the screen.
  generator.maxLength = 4;
  generator.startLength = 4;
  // A run may start at any moment of the menu with the pointer held: its first 1.5 s are clear.
  generator.fairStartSeconds = 1.5f;
  generator.propList = LoadPropConfigs();
  generator.finishPipe = GameTemplate(kFinishName);
  // Small segments come up most, so a run alternates widths without walls of big ones.
  for (int size : {0, 0, 1, 1, 2}) {
    generator.pipePrefabs.push_back(GameTemplate(kSegmentNames[static_cast<std::size_t>(size)]));
  }
  generator.smallObstacles = {GameTemplate(kObstacleNames[0]), GameTemplate(kInverseObstacleNames[0])};
  generator.mediumObstacles = {GameTemplate(kObstacleNames[1]), GameTemplate(kInverseObstacleNames[1])};
  generator.bigObstacles = {GameTemplate(kObstacleNames[2]), GameTemplate(kInverseObstacleNames[2])};
  generator.BuildPropMap();
  generator.PrepareCopiesForEverySkin();

  scene.Create("Prop Pool").Add<PropPool>();

  // The cutter: a kinematic body moved up the track; the ring skin's model replaces "Model".
  SceneObject& cutter = scene.Create("Cutter");
  cutter.transform.SetPosition(kCutterStart);
  cutter.Add<engine::Rigidbody>().SetKinematic(true);
  SceneObject& model = cutter.AddChild("Model");
  auto animatorController = std::make_shared<engine::AnimatorController>("Cutter");
  animatorController->AddBool("Cut");
  animatorController->AddInteger("SizeID");
  animatorController->AddState("Spin");
  auto& animator = cutter.Add<engine::Animator>();
  animator.controller = animatorController;
  auto& dust = AddEmitter(cutter, "Dust", materials.dust);
  dust.playOnEnable = true;
  dust.looping = true;
  dust.rate = 50.0f;
  dust.Owner().SetActive(false);  // shown while the screen is held
  auto& sparks = AddEmitter(cutter, "Cut Particles", materials.prop);
  sparks.mesh =
      engine::shapes::SharedMesh("spinward/spark", [] { return engine::shapes::Gem(0.5f, 0.8f, 4); });
  sparks.bursts = {{0.0f, 12}};
  sparks.startSize = 0.16f;
  sparks.startSpeed = 7.0f;
  auto& controller = cutter.Add<PlayerController>();
  controller.cutter = model;
  controller.breakEffectPrefab = GameTemplate(kCutterBreakName);
  controller.dust = dust.Owner();
  controller.cutterAnim = animator;
  controller.cutParticles = sparks;
  auto& look = cutter.Add<CutterLook>();
  look.controller = controller;
  look.animator = animator;
  look.dust = dust.Owner();
  look.sparks = sparks.Owner();
  manager.player = controller;
  // The generator sizes the dust and gives it the skin's mesh.
  generator.dustParticle = dust;
  generator.dustRenderer = dust;

  // The camera rig follows the cutter; the camera inside it shakes. The follower stands at the
  // mirror image of its authored place through the target, so it is authored on the far side.
  SceneObject& rig = scene.Create("Camera Rig");
  rig.transform.SetPosition(kCutterStart - kCameraFromCutter);
  rig.Add<CameraFollow>().target = cutter;
  SceneObject& cameraObject = rig.AddChild("Main Camera");
  cameraObject.transform.SetLocalEulerAngles(vec3(kCameraPitch, 0.0f, 0.0f));
  auto& camera = cameraObject.Add<engine::Camera>();
  camera.fieldOfView = 60.0f;
  camera.sky = materials.sky;
  scene.Create("Camera Shake").Add<CameraShake>().camTransform = cameraObject;

  auto& theme = scene.Create("Level Theme").Add<LevelTheme>();
  theme.mat_background = materials.sky;
  theme.mat_player = materials.player;
  theme.mat_obstacle = materials.obstacle;
  theme.mat_prop = materials.prop;
  theme.mat_finishMain = materials.finishMain;
  theme.mat_finishLight = materials.finishLight;
  theme.mat_dust = materials.dust;
  theme.materialGroups = LoadThemes();

  AddSounds(scene);
  BuildHintLayer(scene, controller);
  BuildPauseLayer(scene);
  BuildQuitLayer(scene);
  theme.fill = engine::Ref<engine::Graphic>(&BuildInterface(scene, manager));
}

}  // namespace spinward
