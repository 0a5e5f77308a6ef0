#pragma once
// The game's two scenes in a runtime with the systems a headless run has: boot, then GamePlay, with
// the shipped data, a memory-only settings store and a seeded random generator. The constructor
// runs the loading screen until the gameplay scene has replaced it; the gameplay scene's first
// frame is the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/screens/RewardItem.h"
#include "game/screens/UIGameOver.h"
#include "game/shop/ShopItem.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace testing_support {

// What every harness of a whole game asks of its run.
inline spinward::GameManager* ManagerIn(const engine::Runtime& runtime) {
  engine::SceneObject* object = runtime.Find(spinward::kGameManagerObjectName);
  return object ? object->Get<spinward::GameManager>() : nullptr;
}
inline std::vector<std::string> ErrorsIn(const engine::LogCapture& log) {
  std::vector<std::string> errors;
  for (const auto& line : log.Lines()) {
    if (line.level >= engine::LogLevel::Error) errors.push_back(line.text);
  }
  return errors;
}

// A fresh program run of the game: the shipped data, the statics that outlive scenes at their
// start values, the seed, a memory-only settings store.
inline void BeginProgramRun(std::uint64_t seed) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  spinward::GameManager::ResetStaticsForTests();
  spinward::ShopItem::ResetStaticsForTests();
  spinward::UIGameOver::ResetStaticsForTests();
  spinward::RewardItem::ResetStaticsForTests();
  spinward::Pipe::ReSetId();
  spinward::PipeGenerator::configurationChecked = false;
  engine::Random::Seed(seed);
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
}

struct GameRun {
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kBootFrameLimit = 400;

  engine::LogCapture log;
  engine::PhysicsWorld physics;
  engine::InputSystem input;
  engine::UiSystem ui;
  engine::Runtime runtime;

  explicit GameRun(std::uint64_t seed = 11) : GameRun(seed, nullptr) {}
  // `beforeBoot` runs with the fresh settings store and the systems in place, before the boot scene
  // is built: to store settings a new player would not have, or to add a system.
  GameRun(std::uint64_t seed, const std::function<void(engine::Runtime&)>& beforeBoot) {
    BeginProgramRun(seed);
    runtime.AddSystem(physics);
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    runtime.AddSystem(ui, engine::UiSystem::kSystemOrder);
    spinward::RegisterScenes(runtime);
    if (beforeBoot) beforeBoot(runtime);
    runtime.LoadScene(spinward::kBootSceneIndex);
    // The loading bar takes a hundred frames or so.
    for (int frame = 0;
         frame < kBootFrameLimit && runtime.ActiveScene().Name() != spinward::kGamePlaySceneName; ++frame) {
      runtime.Step(kFrame);
    }
  }
  ~GameRun() { runtime.Shutdown(); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(kFrame);
  }
  spinward::GameManager* Manager() const { return ManagerIn(runtime); }
  spinward::PlayerController* Player() const {
    engine::SceneObject* object = runtime.Find("Cutter");
    return object ? object->Get<spinward::PlayerController>() : nullptr;
  }
  std::vector<std::string> Errors() const { return ErrorsIn(log); }
};

}  // namespace testing_support
