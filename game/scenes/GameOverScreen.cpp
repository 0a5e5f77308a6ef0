// The game-over screen: the result (level, score, best, the coins of a win or the cleared share of
// a loss with the revive offer), the way into the key chests, the coin reward offer, the skin offer
// and the next run; the key chest and prop box panels over it; and, outside it, the key counter and
// the key pick-up animation that also show during a run.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/scenes/ChestScreens.h"
#include "game/scenes/GameScreens.h"
#include "game/scenes/ShopScreens.h"
#include "game/scenes/UiKit.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/BannerSpace.h"
#include "game/screens/BoxPanel.h"
#include "game/screens/RewardPanel.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIManager.h"
#include "game/screens/VideoButton.h"
#include "game/shop/ShopItem.h"

namespace spinward {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;
namespace ui = spinward::ui;

constexpr int kKeySlots = 3;
constexpr float kOfferArmSeconds = 0.5f;

// The key grows in, holds, then shrinks away; its end reaches the relay.
const std::shared_ptr<engine::AnimatorController>& KeyPickupController() {
  static const auto controller = [] {
    auto clip = std::make_shared<engine::AnimationClip>("Pickup");
    clip->KeyScale("", 0.0f, vec3(0.2f))
        .KeyScale("", 0.2f, vec3(1.4f))
        .KeyScale("", 0.4f, vec3(1.0f))
        .KeyScale("", 0.9f, vec3(1.0f))
        .KeyScale("", 1.1f, vec3(0.3f))
        .KeyAlpha("Key", 0.9f, 1.0f)
        .KeyAlpha("Key", 1.1f, 0.0f)
        .AddEvent(1.1f, "OnComplete");
    auto built = std::make_shared<engine::AnimatorController>("Key Pickup");
    built->AddState("Pickup", clip);
    return built;
  }();
  return controller;
}

engine::Label& Line(SceneObject& parent, std::string name, std::string text, float size, float y,
                    vec4 color = ui::kPaper) {
  auto& label = ui::Text(parent, std::move(name), std::move(text), size, ui::kCenter, vec2(0.0f, y),
                         vec2(1000.0f, size * 1.6f), color);
  label.wrap = false;
  return label;
}

// The key counter and the pick-up animation live beside the panel, on the canvas.
void AddKeyCounter(SceneObject& canvas, UIGameOver& screen) {
  SceneObject& counter =
      ui::Node(canvas, "Key Counter", ui::kTopLeft, vec2(160.0f, -70.0f), vec2(240.0f, 60.0f));
  // On the HUD's dark backing: the empty slots read on a light sky as well as on a dark one.
  ui::Card(counter, "Backing", ui::kCenter, vec2(0.0f), vec2(260.0f, 84.0f), kHudBacking);
  screen.keys = ui::KeySlots(counter, "Slots", kKeySlots, ui::kCenter, vec2(0.0f), 60.0f);
  counter.SetActive(false);
  screen.keyRoot = counter;

  SceneObject& pickup = ui::Node(canvas, "Key Pickup", ui::kCenter, vec2(0.0f, 250.0f), vec2(220.0f));
  ui::Picture(pickup, "Key", engine::sprites::Key(), ui::kCenter, vec2(0.0f), vec2(220.0f));
  auto& animator = pickup.Add<engine::Animator>();
  animator.controller = KeyPickupController();
  pickup.Add<AnimationEvents>();
  pickup.SetActive(false);
  screen.animator = animator;
}

}  // namespace

UIGameOver& BuildGameOver(SceneObject& canvas, GameManager& manager, UIManager& switcher) {
  SceneObject& panel = ui::Panel(canvas, "Game Over");
  auto& screen = panel.Add<UIGameOver>();
  manager.gameOverUI = screen;
  switcher.gameOverPanel = panel;

  SceneObject& result = ui::Stretch(panel, "Result");
  result.Add<BannerSpace>();
  screen.result = result;
  screen.levelText = Line(result, "Level", "LEVEL 1", ui::kTitleSize, 620.0f);

  SceneObject& won = ui::Node(result, "Won", ui::kCenter, vec2(0.0f, 440.0f), vec2(1000.0f, 220.0f));
  Line(won, "Header", "COMPLETE!", ui::kTextSize * 1.2f, 50.0f, ui::kGold);
  ui::Picture(won, "Coin", engine::sprites::Coin(), ui::kCenter, vec2(-70.0f, -55.0f), vec2(80.0f));
  auto& rewardText = ui::Text(won, "Reward", "0", ui::kTextSize * 1.2f, ui::kCenter, vec2(60.0f, -55.0f),
                              vec2(200.0f, 90.0f), ui::kGold);
  rewardText.alignment = engine::TextAlign::Left;
  screen.rewardText = rewardText;
  screen.won = won;

  SceneObject& lost = ui::Node(result, "Lost", ui::kCenter, vec2(0.0f, 420.0f), vec2(1000.0f, 260.0f));
  screen.percentsCompleteText = Line(lost, "Cleared", "0% CLEARED", ui::kTextSize * 1.2f, 70.0f, ui::kGold);
  auto& revive = ui::MakeButton(lost, "Revive Button", "REVIVE (VIDEO)", ui::kCenter, vec2(0.0f, -70.0f),
                                vec2(560.0f, 140.0f), ui::kGood);
  ui::OnClick(revive, manager, "WatchAds");
  revive.Owner().Add<VideoButton>();
  screen.reviveButton = revive.Owner();
  screen.lost = lost;

  screen.scoreText = Line(result, "Score", "0", 150.0f, 170.0f);
  screen.bestScoreText = Line(result, "Best", "BEST 0", ui::kTextSize, 40.0f, vec4(1.0f, 1.0f, 1.0f, 0.8f));

  auto& chests = ui::MakeButton(result, "Chests Button", "OPEN CHESTS", ui::kCenter, vec2(0.0f, -200.0f),
                                vec2(640.0f, 160.0f));
  ui::Picture(chests.Owner(), "Key", engine::sprites::Key(), vec2(0.0f, 0.5f), vec2(70.0f, 0.0f),
              vec2(80.0f));
  ui::OnClick(chests, screen, "OpenRewardPanel");
  chests.primary = true;
  screen.box = chests.Owner();

  SceneObject& offer =
      ui::Node(result, "Reward Offer", ui::kCenter, vec2(0.0f, -300.0f), vec2(900.0f, 420.0f));
  auto& doubled = ui::MakeButton(offer, "Double Button", "CLAIM x2 (VIDEO)", ui::kCenter, vec2(0.0f, 100.0f),
                                 vec2(680.0f, 160.0f), ui::kGood);
  ui::OnClick(doubled, screen, "ClickDouble");
  doubled.primary = true;
  doubled.Owner().Add<VideoButton>();
  screen.doubleButton = doubled.Owner();
  auto& once = ui::MakeButton(offer, "No Thanks Button", "NO THANKS", ui::kCenter, vec2(0.0f, -100.0f),
                              vec2(480.0f, 130.0f), ui::kQuiet);
  ui::OnClick(once, screen, "RewardOnce");
  screen.rewardRoot = offer;
  screen.noThanks = once.Owner();

  // The skin offer: the cell buys through the screen, not through the shop's own press.
  ShopItem& cell = BuildSkinCell(result, "Unlock Item");
  cell.Owner().Get<engine::UiRect>()->anchoredPosition = vec2(0.0f, -300.0f);
  for (ClickBinding* binding : cell.Owner().GetAllInChildren<ClickBinding>(true)) {
    binding->target = engine::Ref<engine::Component>(&screen);
    binding->method = "ClickUnlockItem";
  }
  Line(cell.Owner(), "Caption", "UNLOCK NEW SKIN", ui::kTextSize, kSkinCellSize.y * 0.5f + 60.0f, ui::kGold);
  // It comes up where the reward offer's controls just were: a tap meant for them (a second tap of
  // NO THANKS) must not spend the coins.
  cell.Owner().Get<engine::Button>()->armSeconds = kOfferArmSeconds;
  cell.Owner().Get<engine::Button>()->primary = true;
  cell.Owner().SetActive(false);
  screen.unlockItem = cell;

  auto& next = ui::MakeButton(result, "Next Button", "NEXT", ui::kCenter, vec2(0.0f, -640.0f),
                              vec2(420.0f, 140.0f), ui::kQuiet);
  ui::OnClick(next, manager, "Restart");
  next.primary = true;
  next.Owner().SetActive(false);
  screen.next = next.Owner();

  ui::CoinCounter(panel, "Coins", ui::kTopRight, vec2(-230.0f, -80.0f));

  const KeyChestScreen chestPanel = BuildKeyChestPanel(panel);
  screen.reward = *chestPanel.root;
  manager.rewardPanel = *chestPanel.panel;
  ui::OnClick(*chestPanel.decline, screen, "CloseRewardPanel");
  const PropBoxScreen boxPanel = BuildPropBoxPanel(panel);
  screen.boxPanel = *boxPanel.root;
  switcher.boxPanel = *boxPanel.panel;

  AddKeyCounter(canvas, screen);
  panel.SetActive(false);
  return screen;
}

}  // namespace spinward
