#pragma once
// The shipped game headless, with its interface in reach of a player's pointer: the UI system reads
// the input system's pointer and claims the presses it takes, as the desktop driver wires them. A
// control is pressed the way a player presses it: the pointer goes down over it in one frame and up
// over it in the next. Rewarded videos come from a stand-in ad service that either completes every
// video on the next frame or never shows one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/core/Strings.h"
#include "game/player/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiKit.h"
#include "game/screens/RewardItem.h"
#include "game/screens/RunEnding.h"
#include "game/screens/UIGameOver.h"
#include "game/shop/ShopItem.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace scenario {

using GameState = spinward::GameManager::GameState;

// The stored progress the scenarios set up and read back.
inline platform::SettingsStore& Store() { return platform::SettingsStore::Instance(); }

// Grants every rewarded video one frame after it is asked for, as a player who watches it to the
// end; `videos` lists the places asked for.
class WatchedAds : public spinward::ServicesManager {
  ENGINE_COMPONENT(WatchedAds)
 public:
  bool grant = true;
  std::vector<spinward::VIDEO_PLACE> videos;
  std::vector<spinward::VIDEO_PLACE> due;
  int interstitials = 0;
  int bannerShows = 0;

  bool AdsEnabled() const override { return true; }
  // Every video is there to be watched, unless none is granted.
  bool IsRewardedVideoReady() const override { return grant; }
  void ShowInterstitial() override { ++interstitials; }
  void ShowRewardedVideoAd(spinward::VIDEO_PLACE place) override {
    videos.push_back(place);
    if (grant) due.push_back(place);
  }
  void SetBannerActive(bool active) override { bannerShows += active ? 1 : 0; }

 protected:
  void OnUpdate() override {
    std::vector<spinward::VIDEO_PLACE> now;
    now.swap(due);
    engine::SceneObject* object = engine::Runtime::Current().Find(spinward::kGameManagerObjectName);
    auto* manager = object ? object->Get<spinward::GameManager>() : nullptr;
    for (spinward::VIDEO_PLACE place : now) {
      if (manager) manager->OnVideoReward(place);
    }
  }
};

// The systems a run needs, with real GL drawing when `drawn` (offscreen, 540×960): then every frame
// is rendered and Screenshot writes it.
struct ScreenRun {
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::LogCapture log;
  engine::PhysicsWorld physics;
  engine::InputSystem input;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<engine::UiSystem> uiSystem;
  engine::Runtime runtime;
  WatchedAds* ads = nullptr;

  explicit ScreenRun(std::uint64_t seed = 11, bool drawn = false) {
    if (drawn) {
      engine::WindowSettings settings;
      settings.mode = engine::DisplayMode::Offscreen;
      std::string error;
      window = engine::Window::Open(settings, error);
      if (window) render = engine::RenderSystem::CreateGl(error);
      if (!render) ADD_FAILURE() << "offscreen GL is not available: " << error;
    }
    uiSystem = std::make_unique<engine::UiSystem>(render.get());
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
    spinward::GameManager::ResetStaticsForTests();
    spinward::UIGameOver::ResetStaticsForTests();
    spinward::ShopItem::ResetStaticsForTests();
    spinward::RewardItem::ResetStaticsForTests();
    spinward::Pipe::ReSetId();
    spinward::PipeGenerator::configurationChecked = false;
    spinward::strings::Reset();  // the language is chosen again, from this run's store
    engine::Random::Seed(seed);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    runtime.AddSystem(physics);
    runtime.AddSystem(input, engine::InputSystem::kSystemOrder);
    runtime.AddSystem(*uiSystem, engine::UiSystem::kSystemOrder);
    if (render) {
      render->SetViewportSize(window->DrawableSize());
      runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
    }
    uiSystem->SetPointerSource(engine::PointerFrame::FromInput);
    uiSystem->SetClaimHandler([] { engine::Input::ClaimPointer(); });
    spinward::RegisterScenes(runtime);
    runtime.LoadScene(spinward::kBootSceneIndex);
  }
  ~ScreenRun() {
    runtime.Shutdown();
    runtime.RemoveSystem(*uiSystem);
    if (render) runtime.RemoveSystem(*render);
    uiSystem.reset();
    render.reset();
    window.reset();
  }
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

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
  // Writes the last drawn frame (a drawn run only).
  bool Screenshot(const std::string& path) { return render && render->Screenshot(path); }

  // Boots into the gameplay scene, with the ad service in place (it outlives scene loads).
  void Boot(bool withAds = true) {
    // The loading screen fills its bar before it lets the gameplay scene in.
    for (int i = 0; i < 600 && runtime.ActiveScene().Name() != spinward::kGamePlaySceneName; ++i) Frames(1);
    ASSERT_EQ(runtime.ActiveScene().Name(), spinward::kGamePlaySceneName);
    if (withAds) {
      engine::SceneObject& object = runtime.ActiveScene().Create("Ad Services");
      ads = &object.Add<WatchedAds>();
      object.KeepAcrossLoads();
    }
    Frames(1);
  }

  // The active object of that name (the first one in the scene's order).
  engine::SceneObject* Find(std::string_view name) const { return runtime.Find(name); }
  bool Shows(std::string_view name) const { return Find(name) != nullptr; }

  // Presses and releases the pointer over the named control, one frame each. Fails the test when
  // the control is not on screen or something else lies over it.
  void Press(std::string_view name) { Press(Find(name), name); }
  // The same for a control found otherwise (several share a name, as the chests do).
  void Press(engine::SceneObject* control, std::string_view name) {
    SCOPED_TRACE("pressing " + std::string(name));
    ASSERT_NE(control, nullptr) << name << " is not on screen";
    ASSERT_TRUE(control->ActiveInHierarchy()) << name << " is hidden";
    ASSERT_FALSE(engine::Input::PointerHeld()) << "a press while the pointer is held is no press";
    // A control that takes presses only a moment after it shows (an offer that spends coins) is
    // pressed once it does, as a player's deliberate press would be.
    if (auto* selectable = control->Get<engine::Selectable>()) {
      ASSERT_TRUE(RunUntil([&] { return selectable->IsArmed(); }, 120)) << name << " never takes a press";
    }
    uiSystem->Layout();  // a control shown this frame has no place yet
    const engine::vec2 at = spinward::ui::PressPoint(*control);
    engine::SceneObject* hit = uiSystem->HitTest(at);
    ASSERT_EQ(hit, control) << name << " is covered by " << (hit ? hit->Name() : std::string("nothing"));
    engine::Input::Inject(engine::InputEvent::PressAt(at));
    Frames(1);
    engine::Input::Inject(engine::InputEvent::ReleaseAt(at));
    Frames(1);
  }

  // Runs frames until `done` holds, at most `limit` frames; false when it never did.
  template <class Condition>
  bool RunUntil(Condition done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  GameState State() const { return Manager()->CurrentGameState(); }

  // Lets the end of a run play out (the game-over screen waits for it).
  void AfterTheEnding() {
    ASSERT_TRUE(RunUntil([] { return !spinward::RunEnding::Holding(); }, 200)) << "the run's end never ended";
  }
};

}  // namespace scenario
