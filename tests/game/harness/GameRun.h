#pragma once
// The game's two scenes in a runtime with the systems a headless run has: boot, then GamePlay, with
// the shipped data, a memory-only settings store and a seeded random generator. The constructor
// runs the loading screen until the gameplay scene has replaced it; the gameplay scene's first
// frame is the next one.

#include <cstdint>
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
#include "game/shop/ShopItem.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace testing_support {

struct GameRun {
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kBootFrameLimit = 400;

  engine::LogCapture log;
  engine::PhysicsWorld physics;
  engine::InputSystem input;
  engine::UiSystem ui;
  engine::Runtime runtime;

  explicit GameRun(std::uint64_t seed = 11) {
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
    spinward::GameManager::ResetStaticsForTests();
    spinward::ShopItem::ResetStaticsForTests();
    spinward::Pipe::ReSetId();
    spinward::PipeGenerator::configurationChecked = false;
    engine::Random::Seed(seed);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    runtime.AddSystem(physics);
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    runtime.AddSystem(ui, engine::UiSystem::kSystemOrder);
    spinward::RegisterScenes(runtime);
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
  spinward::GameManager* Manager() const {
    engine::SceneObject* object = runtime.Find(spinward::kGameManagerObjectName);
    return object ? object->Get<spinward::GameManager>() : nullptr;
  }
  spinward::PlayerController* Player() const {
    engine::SceneObject* object = runtime.Find("Cutter");
    return object ? object->Get<spinward::PlayerController>() : nullptr;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log.Lines()) {
      if (line.level >= engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }
};

}  // namespace testing_support
