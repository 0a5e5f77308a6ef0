#pragma once
// A gameplay scene in a few lines for the track and player tests: the game manager, the pipe
// generator with three segment sizes, a finish and obstacles, the prop pool, the camera rig and the
// cutter, all from small test templates, over a fresh in-memory settings store and a catalogue of
// test skins written to a temporary assets folder. Stepped headless, one physics step per frame,
// with scripted input.
//
//   harness::TrackWorld world;            // options in TrackWorld::Options
//   world.Begin();                        // first frame: three segments
//   world.gm->StartGame(); world.Press(); world.RunUntil([&] { return world.gm->Score() > 0; });
//
// Segment k of the scene spans y in [10k, 10k + 10]. Its "Pipe" volume covers the whole span, its
// "PipeBottom" volume the lowest unit, its four lines sit at 10k + 2, 3.5, 5 and 6.5 (lineSpace 1.5
// over a height of 6), and its obstacle at 10k + 8.5. The cutter starts at y = 1 and moves 0.2 a
// frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/GameManager.h"
#include "game/player/BreakEffect.h"
#include "game/player/FlowerEffect.h"
#include "game/player/PlayerController.h"
#include "game/shop/PrefabLibrary.h"
#include "game/track/CameraShake.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "game/track/PropLine.h"
#include "game/track/PropPool.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace harness {

using spinward::GameManager;
using spinward::Pipe;
using spinward::PipeGenerator;
using spinward::PlayerController;
using spinward::PropLine;
using spinward::PropPool;
using spinward::TemplatePtr;
using PropType = PipeGenerator::PropType;
using GameState = GameManager::GameState;
using KeyState = GameManager::KeyState;

inline constexpr float kStep = 0.02f;  // one frame = one physics step
inline constexpr int kPropsPerRing = 6;
inline constexpr int kLinesPerPipe = 4;

// A temporary assets folder, the assets root while it lives; removed with the object. The shipped
// string tables come along, so that the screens built over it show their texts.
class TempAssets {
 public:
  TempAssets() : savedRoot_(engine::Assets::Root()) {
    std::filesystem::copy(std::filesystem::path(SPINWARD_ASSETS_DIR) / "Text", dir_.Path() / "Text");
    engine::Assets::SetRoot(dir_.Path());
  }
  ~TempAssets() { engine::Assets::SetRoot(savedRoot_); }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  void Write(const std::string& path, const std::string& text) const { dir_.Write(path, text); }
  const std::filesystem::path& Root() const { return dir_.Path(); }

 private:
  TempDir dir_;
  std::filesystem::path savedRoot_;
};

inline std::string SkinJson(bool preunlocked, const std::string& prefabs, int price = 100) {
  return "{\"price\": " + std::to_string(price) + ", \"isPreunlocked\": " + (preunlocked ? "true" : "false") +
         ", \"pipePrefabs\": [" + prefabs + "]}";
}

// The test templates, registered in the prefab library under the names the test skins use.
struct Templates {
  TemplatePtr prop = std::make_shared<engine::Template>("test_prop");
  TemplatePtr flower = std::make_shared<engine::Template>("test_flower");
  TemplatePtr cutter = std::make_shared<engine::Template>("test_cutter");
  TemplatePtr key = std::make_shared<engine::Template>("Key");
  TemplatePtr breakEffect = std::make_shared<engine::Template>("Break");
  TemplatePtr finish = std::make_shared<engine::Template>("Finish");
  TemplatePtr solid = std::make_shared<engine::Template>("Solid Obstacle");
  TemplatePtr inverse = std::make_shared<engine::Template>("Inverse Obstacle");
  TemplatePtr lines[3] = {std::make_shared<engine::Template>("Line S"),
                          std::make_shared<engine::Template>("Line M"),
                          std::make_shared<engine::Template>("Line L")};
  TemplatePtr pipes[3] = {std::make_shared<engine::Template>("Pipe S"),
                          std::make_shared<engine::Template>("Pipe M"),
                          std::make_shared<engine::Template>("Pipe L")};

  Templates() {
    // A prop: a kinematic body, as the pool expects of a fresh one.
    prop->Root().Add<engine::Rigidbody>().SetKinematic(true);
    // A flower prop: two pieces that burst apart.
    {
      engine::SceneObject& root = flower->Root();
      root.Add<engine::Rigidbody>().SetKinematic(true);
      auto& effect = root.Add<spinward::FlowerEffect>();
      for (int i = 0; i < 2; ++i) {
        engine::SceneObject& piece = root.AddChild("Petal " + std::to_string(i));
        piece.transform.SetLocalPosition(engine::vec3(i == 0 ? 0.3f : -0.3f, 0.1f, 0.0f));
        auto& body = piece.Add<engine::Rigidbody>();
        body.SetUseGravity(false);
        effect.cutterPieces.emplace_back(body);
      }
    }
    cutter->Root().Add<engine::SphereCollider>(0.4f, true);
    key->Root().SetName("Key");
    {
      engine::SceneObject& root = breakEffect->Root();
      auto& effect = root.Add<spinward::BreakEffect>();
      engine::SceneObject& piece = root.AddChild("Shard");
      piece.transform.SetLocalPosition(engine::vec3(0.5f, 0.0f, 0.0f));
      auto& body = piece.Add<engine::Rigidbody>();
      body.SetUseGravity(false);
      effect.cutterPieces.emplace_back(body);
    }
    Volume(finish->Root(), "Finish", engine::vec3(0, 5, 0), engine::vec3(8, 10, 8));
    Volume(solid->Root(), "Obstacle", engine::vec3(0), engine::vec3(8, 0.4f, 8));
    Volume(inverse->Root(), "Inverse Obstacle", engine::vec3(0), engine::vec3(8, 0.4f, 8));
    for (int size = 0; size < 3; ++size) {
      engine::SceneObject& line = lines[size]->Root();
      auto& propLine = line.Add<PropLine>();
      propLine.ptype = static_cast<PropType>(size);
      propLine.keyRenderer = key;
      Volume(line, "Props", engine::vec3(0), engine::vec3(8, 0.2f, 8));

      engine::SceneObject& root = pipes[size]->Root();
      Volume(root, "Pipe", engine::vec3(0, 5, 0), engine::vec3(8, 10, 8));
      auto& pipe = root.Add<Pipe>();
      pipe.type = static_cast<PropType>(size);
      pipe.totalHeight = 6.0f;
      pipe.lineTemplate = lines[size];
      engine::SceneObject& bottom = root.AddChild("Bottom");
      Volume(bottom, "PipeBottom", engine::vec3(0, 0.5f, 0), engine::vec3(8, 1, 8));
      engine::SceneObject& spawn = root.AddChild("Spawn");
      spawn.transform.SetLocalPosition(engine::vec3(0, 8.5f, 0));
      pipe.spawnPoint = spawn;
      engine::SceneObject& lineRoot = root.AddChild("Lines");
      lineRoot.transform.SetLocalPosition(engine::vec3(0, 5, 0));
      pipe.lineRoot = lineRoot;
    }
    spinward::PrefabLibrary::Register("test_prop", prop, spinward::PrefabKind::Prop);
    spinward::PrefabLibrary::Register("test_flower", flower, spinward::PrefabKind::Prop);
    spinward::PrefabLibrary::Register("test_cutter", cutter, spinward::PrefabKind::Cutter);
  }

  // Stands the test prop and cutter in for every template the shipped skins name, so that the
  // shipped data files can be checked without the scene's own templates.
  void RegisterUnderShippedNames() const {
    for (const char* name : {"prop_cube", "prop_slab", "prop_gem", "prop_cone", "prop_flower", "prop_sphere",
                             "prop_donut", "prop_bar"}) {
      spinward::PrefabLibrary::Register(name, prop, spinward::PrefabKind::Prop);
    }
    for (const char* name : {"cutter_saw", "cutter_gear", "cutter_star", "cutter_blade", "cutter_crown",
                             "cutter_orbit", "cutter_zigzag"}) {
      spinward::PrefabLibrary::Register(name, cutter, spinward::PrefabKind::Cutter);
    }
  }

  static void Volume(engine::SceneObject& object, const std::string& tag, const engine::vec3& center,
                     const engine::vec3& size) {
    object.SetTag(tag);
    auto& box = object.Add<engine::BoxCollider>(size, true);
    box.SetCenter(center);
  }
};

// A level table of 30 levels worth `score` points each; `obstacles` for every level.
inline std::vector<spinward::LevelConfig> Levels(int score, std::vector<spinward::Obstacle> obstacles = {}) {
  std::vector<spinward::LevelConfig> levels(30);
  for (auto& level : levels) {
    level.score = score;
    level.obstacles = obstacles;
  }
  return levels;
}

inline PipeGenerator::PropConfig TestPropConfig(const std::string& name, int num = kPropsPerRing) {
  PipeGenerator::PropConfig config;
  config.name = name;
  config.meshScale = 0.3f;
  config.lineSpace = 1.5f;
  config.propParams = {{1.1f, num}, {1.9f, num}, {2.7f, num}};
  return config;
}

struct TrackOptions {
  std::vector<PropType> segments = {PropType::Small};  // the generator's pipePrefabs
  std::vector<spinward::LevelConfig> levels = Levels(1000);
  bool keyDue = false;  // the attempt offers a key from its first segment on
  int maxLength = 3;
  int startLength = 3;
  std::uint64_t seed = 7;
  std::vector<PipeGenerator::PropConfig> propList = {TestPropConfig("pipe_1"), TestPropConfig("pipe_2")};
};

struct TrackWorld {
  using Options = TrackOptions;

  engine::LogCapture log;
  TempAssets assets;
  Templates templates;
  Options options;
  // Systems before the runtime: its teardown still removes bodies from the world.
  engine::PhysicsWorld physics;
  engine::InputSystem input;
  engine::Runtime runtime;

  GameManager* gm = nullptr;
  PipeGenerator* generator = nullptr;
  PropPool* pool = nullptr;
  PlayerController* player = nullptr;
  spinward::CameraShake* shake = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::ParticleEmitter* dust = nullptr;
  engine::ParticleEmitter* cutParticles = nullptr;
  engine::Animator* animator = nullptr;

  explicit TrackWorld(Options worldOptions = Options()) : options(std::move(worldOptions)) {
    GameManager::ResetStaticsForTests();
    Pipe::ReSetId();
    PipeGenerator::configurationChecked = false;
    engine::Random::Seed(options.seed);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    assets.Write("Skins/Pipes/pipe_0_random.json", SkinJson(true, "\"test_prop\"", 0));
    assets.Write("Skins/Pipes/pipe_1.json", SkinJson(true, "\"test_prop\"", 0));
    assets.Write("Skins/Pipes/pipe_2.json", SkinJson(false, "\"test_flower\""));
    assets.Write("Skins/Rings/ring_0_random.json", SkinJson(true, "\"test_cutter\"", 0));
    assets.Write("Skins/Rings/ring_1.json", SkinJson(true, "\"test_cutter\"", 0));
    assets.Write("Skins/Rings/ring_2.json", SkinJson(false, "\"test_cutter\""));
    runtime.AddSystem(physics);
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
  }

  // Loads the scene; nothing has run its first frame yet.
  void Load() {
    runtime.StartScene([this](engine::Scene& scene) { Build(scene); }, "GamePlay", 1);
  }
  // Loads the scene and runs its first frame: the attempt begins and three segments stand.
  void Begin() {
    // The fourth attempt of a program run always offers a key.
    if (options.keyDue) GameManager::playTimes = 3;
    Load();
    Frame();
  }
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Step(kStep);
  }
  // Frames until `done` holds (checked after each frame); false when `maxFrames` ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  // Frames until the cutter reaches height y.
  bool RunToHeight(float y, int maxFrames = 2000) {
    return RunUntil([&] { return CutterY() >= y; }, maxFrames);
  }
  void Press() { engine::Input::Inject(engine::InputEvent::Press()); }
  void Release() { engine::Input::Inject(engine::InputEvent::Release()); }
  void StartAndHold() {
    gm->StartGame();
    Press();
    Frame();
  }

  float CutterY() const { return player->Owner().transform.Position().y; }
  std::vector<Pipe*> Pipes() const {
    std::vector<Pipe*> pipes;
    for (const auto& ref : generator->listOfGeneratedPipes) {
      if (ref) {
        if (Pipe* pipe = ref->Get<Pipe>()) pipes.push_back(pipe);
      }
    }
    return pipes;
  }
  std::vector<float> SegmentHeights() const {
    std::vector<float> heights;
    for (const auto& ref : generator->listOfGeneratedPipes) {
      if (ref) heights.push_back(ref->transform.Position().y);
    }
    return heights;
  }
  static std::vector<PropLine*> Lines(const Pipe& pipe) {
    return pipe.lineRoot->GetAllInChildren<PropLine>();
  }

  void Build(engine::Scene& scene) {
    // The game manager comes first: its first frame resets the pipe ids and rolls the key before
    // the generator's first blocks.
    gm = &scene.Create(std::string(spinward::kGameManagerObjectName)).Add<GameManager>();
    gm->levels = options.levels;

    camera = &scene.Create("Camera");
    engine::SceneObject& shakeObject = scene.Create("Camera Shake");
    shake = &shakeObject.Add<spinward::CameraShake>();
    shake->camTransform = camera;

    engine::SceneObject& generatorObject = scene.Create("Pipe Generator");
    auto& gen = generatorObject.Add<PipeGenerator>();
    gen.maxLength = options.maxLength;
    gen.startLength = options.startLength;
    gen.finishPipe = templates.finish;
    for (PropType type : options.segments) gen.pipePrefabs.push_back(templates.pipes[static_cast<int>(type)]);
    gen.smallObstacles = gen.mediumObstacles = gen.bigObstacles = {templates.solid, templates.inverse};
    gen.propList = options.propList;
    dust = &generatorObject.AddChild("Dust").Add<engine::ParticleEmitter>();
    gen.dustParticle = dust;
    gen.dustRenderer = dust;
    generator = &gen;

    pool = &scene.Create("Prop Pool").Add<PropPool>();

    engine::SceneObject& cutter = scene.Create("Cutter");
    cutter.transform.SetPosition(engine::vec3(0, 1, 0));
    cutter.Add<engine::Rigidbody>().SetKinematic(true);
    cutter.AddChild("Model");  // replaced by the selected ring skin on creation
    auto& controller = cutter.Add<PlayerController>();
    controller.cutter = cutter.FindChild("Model");
    controller.breakEffectPrefab = templates.breakEffect;
    controller.dust = cutter.AddChild("Dust");
    controller.dust->SetActive(false);
    cutParticles = &cutter.AddChild("Cut Particles").Add<engine::ParticleEmitter>();
    auto controllerAsset = std::make_shared<engine::AnimatorController>("Cutter");
    controllerAsset->AddBool("Cut");
    controllerAsset->AddInteger("SizeID");
    controllerAsset->AddState("Spin");
    animator = &cutter.Add<engine::Animator>();
    animator->controller = controllerAsset;
    controller.cutterAnim = animator;
    controller.cutParticles = cutParticles;
    player = &controller;
    gm->player = player;
  }
};

}  // namespace harness
