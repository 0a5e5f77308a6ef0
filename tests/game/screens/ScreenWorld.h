/*
 * Sets the shared state (assets root, game statics, random seed, settings store) and then starts a
 * scene whose objects are created by Build, so the components under test find that state already
 * in place. The constructor runs one frame after that, and a test moves time on with Frame or
 * Seconds. Results are read by object name through Object, Text and Active, through KeysOn, or
 * straight from the component pointers, which the scene owns. The destructor shuts the runtime
 * down before it puts the old assets root back.
 */
#pragma once
// The panel switcher, the HUD and the game-over screen wired to a real game manager in a scene of a
// few objects, with the shipped skin catalogue, a memory-only settings store and a recording ad
// service. The screens' parts are plain objects and labels named after their fields, so a test
// reads them directly.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/scenes/ShopScreens.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/UIGame.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIManager.h"
#include "game/shop/ShopItem.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/core/CoreWorld.h"

namespace screens_test {

using GameState = spinward::GameManager::GameState;
inline constexpr float kFrame = 1.0f / 60.0f;

inline platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

// A controller whose trigger `trigger` moves it from "Idle" to "Fired": the test reads the state to
// see whether the trigger was set.
inline std::shared_ptr<engine::AnimatorController> TriggerProbe(const std::string& trigger) {
  // Neither state has a clip, so the controller animates nothing and its current state is the only
  // thing that changes.
  auto controller = std::make_shared<engine::AnimatorController>("Probe");
  controller->AddTrigger(trigger);
  controller->AddState("Idle");
  controller->AddState("Fired");
  controller->AddAnyStateTransition("Fired").WhenTriggered(trigger);
  return controller;
}

// Answers that ads are enabled, so code that asks goes on to its ad calls, and keeps the arguments
// in call order. Nothing here reports a video as finished, so a test that needs the reward has to
// trigger that step itself.
class RecordingAds : public spinward::ServicesManager {
  ENGINE_COMPONENT(RecordingAds)
 public:
  std::vector<spinward::VIDEO_PLACE> videos;
  std::vector<bool> banners;
  bool AdsEnabled() const override { return true; }
  void ShowRewardedVideoAd(spinward::VIDEO_PLACE place) override { videos.push_back(place); }
  void SetBannerActive(bool active) override { banners.push_back(active); }
};

struct ScreenWorld {
  // The moment in the pick-up clip at which its completion event fires: 0.5 s is 30 frames of
  // kFrame.
  static constexpr float kPickupSeconds = 0.5f;

  engine::LogCapture log;
  // Member initialisers run before the constructor body, so this holds the root as it was before
  // the body changes it.
  std::filesystem::path savedRoot = engine::Assets::Root();
  // Declared after the log capture and so destroyed before it: messages logged while the runtime
  // goes away are still captured.
  engine::Runtime runtime;

  // None of these pointers owns anything; they refer to the scene made by Build. `ads` stays null
  // when the world is built without ads.
  spinward::GameManager* gm = nullptr;
  spinward::UIManager* ui = nullptr;
  spinward::UIGame* hud = nullptr;
  spinward::UIGameOver* over = nullptr;
  RecordingAds* ads = nullptr;
  engine::SceneObject* menuPanel = nullptr;

  explicit ScreenWorld(bool withAds = true) {
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
    // Statics outlive a world, so without these resets one test would see what the previous one
    // left behind.
    spinward::GameManager::ResetStaticsForTests();
    spinward::UIGameOver::ResetStaticsForTests();
    engine::Random::Seed(1);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    // Loading "GamePlay" later builds this scene instead of the one from Build, so finding "Next
    // Attempt" tells a test that a reload happened. The pointers above belong to the first scene
    // and must not be used after that.
    runtime.RegisterScene(1, "GamePlay", [](engine::Scene& scene) { scene.Create("Next Attempt"); });
    runtime.StartScene([&](engine::Scene& scene) { Build(scene, withAds); }, "GamePlay", 1);
    Frame();  // the game manager's first frame: the menu
  }
  ~ScreenWorld() {
    // Comes first so that components being torn down still see the shipped assets root.
    runtime.Shutdown();
    engine::Assets::SetRoot(savedRoot);
  }

  void Frame(int frames = 1) { runtime.Run(frames, kFrame); }
  // Adding 0.5 rounds to the nearest frame: 0.5 s gives 30.5, cut to 30. Without it a product just
  // under a whole number would lose a frame.
  void Seconds(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // The object or label named `name` below the game-over screen or the canvas, active or not.
  engine::SceneObject& Object(std::string_view name) const {
    // The whole active scene is searched and the first match wins, so names must be unique to be
    // useful; the three "key" slots share one name and are counted through KeysOn instead.
    for (const auto& object : runtime.ActiveScene().Objects()) {
      if (object->Name() == name) return *object;
    }
    ADD_FAILURE() << "no object named " << name;
    // ADD_FAILURE marks the test failed but does not stop it, so some valid object must still be
    // returned for the reference.
    return *runtime.ActiveScene().Objects().front();
  }
  std::string Text(std::string_view name) const { return Object(name).Get<engine::Label>()->text; }
  bool Active(std::string_view name) const { return Object(name).ActiveSelf(); }
  int KeysOn() const {
    int on = 0;
    for (const auto& key : over->keys) on += key->IsOn() ? 1 : 0;
    return on;
  }

 private:
  // Inside this struct the plain name Label means this helper, which is why the component type is
  // written engine::Label here.
  engine::Label& Label(engine::SceneObject& parent, const char* name) {
    return parent.AddChild(name).Add<engine::Label>();
  }

  void Build(engine::Scene& scene, bool withAds) {
    if (withAds) {
      ads = &scene.Create("Ads").Add<RecordingAds>();
    }
    gm = &scene.Create(std::string(spinward::kGameManagerObjectName)).Add<spinward::GameManager>();
    gm->levels = core_test::SimpleLevels();
    engine::SceneObject& canvas = scene.Create("Canvas");
    ui = &canvas.Add<spinward::UIManager>();
    ui->logText = Label(canvas, "Log");

    engine::SceneObject& hudPanel = canvas.AddChild("HUD");
    hud = &hudPanel.Add<spinward::UIGame>();
    hud->levelText = Label(hudPanel, "levelText");
    hud->scoreText = Label(hudPanel, "scoreText");
    hud->percentText = Label(hudPanel, "percentText");
    hud->bonusText = Label(hudPanel, "bonusText");
    hud->fillImage = hudPanel.AddChild("fillImage").Add<engine::Image>();
    auto& bonusAnim = hud->bonusText->Owner().Add<engine::Animator>();
    bonusAnim.controller = TriggerProbe("Up");
    hud->bonusAnim = bonusAnim;
    auto& arrow = hudPanel.AddChild("finishArrow").Add<engine::Animator>();
    arrow.controller = TriggerProbe("Show");
    hud->finishArrowAnim = arrow;
    gm->gameUI = hud;
    ui->gamePanel = hudPanel;

    menuPanel = &canvas.AddChild("Menu");
    ui->menuPanel = *menuPanel;

    engine::SceneObject& overPanel = canvas.AddChild("Game Over");
    over = &overPanel.Add<spinward::UIGameOver>();
    gm->gameOverUI = over;
    ui->gameOverPanel = overPanel;
    over->levelText = Label(overPanel, "over.levelText");
    over->scoreText = Label(overPanel, "over.scoreText");
    over->bestScoreText = Label(overPanel, "over.bestScoreText");
    // Each row pairs the address of a reference field with the name of the child made for it, so a
    // new part needs only a new row.
    const std::pair<engine::Ref<engine::SceneObject>*, const char*> parts[] = {
        {&over->won, "won"},           {&over->lost, "lost"},
        {&over->result, "result"},     {&over->reward, "reward"},
        {&over->box, "box"},           {&over->next, "next"},
        {&over->boxPanel, "boxPanel"}, {&over->rewardRoot, "rewardRoot"},
        {&over->noThanks, "noThanks"}};
    for (const auto& [field, name] : parts) *field = overPanel.AddChild(name);
    // Hidden at the start, as the scene has them.
    for (auto* hidden : {&over->reward, &over->boxPanel, &over->noThanks, &over->next})
      (*hidden)->SetActive(false);
    // Has to follow the loop above, since it dereferences the `won` and `lost` objects created
    // there.
    over->rewardText = Label(*over->won, "rewardText");
    over->percentsCompleteText = Label(*over->lost, "percentsCompleteText");
    over->unlockItem = spinward::BuildSkinCell(overPanel, "unlockItem");

    // Beside the panel: the key counter with three slots and the pick-up animation with its relay.
    engine::SceneObject& keyRoot = canvas.AddChild("keyRoot");
    // A child of the canvas, not of the game-over panel, so hiding that panel does not hide the
    // counter.
    over->keyRoot = keyRoot;
    for (int i = 0; i < 3; ++i) {
      auto& slot = keyRoot.AddChild("key").Add<engine::Toggle>();
      // Clears the slot without running its change callbacks.
      slot.SetIsOnWithoutNotify(false);
      over->keys.emplace_back(slot);
    }
    keyRoot.SetActive(false);
    engine::SceneObject& pickup = canvas.AddChild("pickup");
    auto clip = std::make_shared<engine::AnimationClip>("Pickup");
    clip->AddEvent(kPickupSeconds, "OnComplete");
    auto controller = std::make_shared<engine::AnimatorController>("Pickup");
    controller->AddState("Pickup", clip);
    auto& animator = pickup.Add<engine::Animator>();
    animator.controller = controller;
    // Sits on the same object as the animator to receive the clip's "OnComplete" event.
    pickup.Add<spinward::AnimationEvents>();
    pickup.SetActive(false);
    over->animator = animator;

    hudPanel.SetActive(false);
    overPanel.SetActive(false);
  }
};

}  // namespace screens_test
