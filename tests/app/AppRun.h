#pragma once
// The game as the executable runs it headless: the app's engine systems (input wired to the UI as
// in a window), the null renderer, the shipped data, a memory-only settings store and a seed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"
#include "game/scenes/Scenes.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/GameRun.h"

namespace app_test {

struct AppRun {
  engine::LogCapture log;
  engine::Runtime runtime;
  spinward::Services services{runtime, /*sound=*/false};
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();

  explicit AppRun(std::uint64_t seed) {
    testing_support::BeginProgramRun(seed);
    services.AttachRenderer(*render);
    runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
    spinward::RegisterScenes(runtime);
    runtime.StartScene(spinward::kBootSceneIndex);
  }
  ~AppRun() {
    runtime.Shutdown();
    services.DetachRenderer();
    runtime.RemoveSystem(*render);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(1.0f / 60.0f);
  }
  spinward::GameManager* Manager() const { return testing_support::ManagerIn(runtime); }
  std::vector<std::string> Errors() const { return testing_support::ErrorsIn(log); }
};

}  // namespace app_test
