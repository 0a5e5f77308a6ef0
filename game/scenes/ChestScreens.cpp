/*
 * Builds the two reward panels in code: trees of cards, pictures, labels and buttons, plus the
 * references and click methods their components need. Both start from TitledPanel, which returns
 * an inactive root, and then add the panel component before the buttons, because the buttons are
 * wired to it. BuildKeyChestPanel fills a three by three grid with chests that each carry a closed
 * and an open face. BuildPropBoxPanel places one animated box with a closed and an opened layer
 * around it.
 */
#include "game/scenes/ChestScreens.h"

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/scenes/ShopScreens.h"
#include "game/scenes/UiKit.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/BannerSpace.h"
#include "game/screens/BoxPanel.h"
#include "game/screens/RewardItem.h"
#include "game/screens/RewardPanel.h"
#include "game/screens/VideoButton.h"
#include "game/shop/ShopItem.h"

namespace spinward {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;

constexpr vec4 kWood{0.62f, 0.36f, 0.2f, 1.0f};
constexpr vec4 kWoodDark{0.42f, 0.22f, 0.12f, 1.0f};
constexpr vec4 kOpenFace{0.98f, 0.93f, 0.8f, 1.0f};
constexpr vec4 kHint{1.0f, 1.0f, 1.0f, 0.7f};
// Both faces of a chest use this side, so the open face fills the same square as the closed one it
// replaces.
constexpr float kChestSide = 260.0f;
constexpr float kChestGap = 40.0f;

// A chest's closed face doubles as its press control: once the chest is open the face is hidden,
// and with it the control.
void BuildClosedFace(SceneObject& chest, RewardItem& item) {
  engine::Image& body = ui::Card(chest, "Closed", ui::kCenter, vec2(0.0f), vec2(kChestSide), kWood);
  SceneObject& face = body.Owner();
  auto& touch = face.Add<engine::Button>();
  ui::Card(face, "Lid", ui::kTop, vec2(0.0f, -48.0f), vec2(kChestSide, 96.0f), kWoodDark);
  ui::Card(face, "Band", ui::kCenter, vec2(0.0f), vec2(48.0f, kChestSide), ui::kGold);
  // Plate and lock share one centre, 8 units below the middle of the face, so they must be moved
  // together.
  ui::Picture(face, "Plate", engine::sprites::Circle(128), ui::kCenter, vec2(0.0f, -8.0f), vec2(112.0f),
              kWoodDark);
  ui::Picture(face, "Lock", engine::sprites::Lock(), ui::kCenter, vec2(0.0f, -8.0f), vec2(84.0f));
  ui::OnClick(touch, item, "OpenBox");
  item.close = face;
  item.touch = touch;
}

// Builds the prize side of a chest and hands its icon, amount frame and label to the item. The
// label starts empty and the coin is only the first picture; the face stays inactive, so a new
// chest shows its closed side.
void BuildOpenFace(SceneObject& chest, RewardItem& item) {
  SceneObject& face = ui::Stretch(chest, "Opened");
  item.open = face;
  ui::Card(face, "Back", ui::kCenter, vec2(0.0f), vec2(kChestSide), kOpenFace);
  item.icon =
      ui::Picture(face, "Icon", engine::sprites::Coin(), ui::kCenter, vec2(0.0f, 30.0f), vec2(150.0f));
  engine::Image& frame =
      ui::Card(face, "Amount", ui::kBottom, vec2(0.0f, 44.0f), vec2(kChestSide - 40.0f, 64.0f), ui::kCard);
  item.frameAmount = frame.Owner();
  engine::Label& amount = ui::Text(frame.Owner(), "Text", "", ui::kSmallSize, ui::kCenter, vec2(0.0f),
                                   vec2(kChestSide - 60.0f, 60.0f), ui::kGold);
  // Keeps the amount on one line within its low frame.
  amount.wrap = false;
  item.textAmount = amount;
  face.SetActive(false);
}

// Chests in rows of three, dealing order left to right, top to bottom.
void BuildChests(SceneObject& panelRoot, RewardPanel& panel) {
  const float step = kChestSide + kChestGap;
  // Three chests and two gaps: 3 * 260 + 2 * 40 = 860 units, which fits the 1080 wide canvas.
  const float side = 3.0f * kChestSide + 2.0f * kChestGap;
  SceneObject& grid = ui::Node(panelRoot, "Chests", ui::kCenter, vec2(0.0f, -70.0f), vec2(side));
  for (int i = 0; i < kChestCount; ++i) {
    // Column and row are counted from the middle chest, with y pointing up. For i = 5 the column
    // is 5 % 3 - 1 = 1 and the row is 1 - 5 / 3 = 0 in whole numbers, so the chest sits at (300,
    // 0), the right end of the middle row.
    const float x = static_cast<float>(i % 3 - 1) * step;
    const float y = static_cast<float>(1 - i / 3) * step;
    SceneObject& chest =
        ui::Node(grid, "Chest " + std::to_string(i + 1), ui::kCenter, vec2(x, y), vec2(kChestSide));
    auto& item = chest.Add<RewardItem>();
    BuildOpenFace(chest, item);
    BuildClosedFace(chest, item);
    // The order of this list is the dealing order, so items[0] is "Chest 1".
    panel.items.emplace_back(item);
  }
}

// "Idle" breathes; "Open" squashes and stretches the box, throws the lid off and flashes, then its
// end event reaches the relay, which hides the box for the prize to show. (The canvas places by
// rectangles: the clips key scale, alpha and active flags only.)
std::shared_ptr<const engine::AnimatorController> BoxController() {
  // Made on the first call and shared by every later one; it is handed out as const because a
  // change would reach all boxes.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto idle = std::make_shared<engine::AnimationClip>("Box Idle", true);
    // The first and last keys are equal, so the 1.6 second cycle repeats without a jump.
    idle->KeyScale("", 0.0f, vec3(1.0f))
        .KeyScale("", 0.8f, vec3(1.05f, 0.96f, 1.0f))
        .KeyScale("", 1.6f, vec3(1.0f));
    auto open = std::make_shared<engine::AnimationClip>("Box Open");
    // The box is back at its rest scale at 0.55, the moment the lid vanishes and the flash
    // appears. The flash then grows from 0.2 to 1.6 while it fades, and the event comes at 0.9,
    // when its alpha reaches 0. Moving one of these times means moving those that meet it. The
    // keys at time 0 put the lid back and hide the flash when the clip starts again.
    open->KeyScale("", 0.0f, vec3(1.0f))
        .KeyScale("", 0.15f, vec3(1.18f, 0.82f, 1.0f))
        .KeyScale("", 0.3f, vec3(0.88f, 1.16f, 1.0f))
        .KeyScale("", 0.45f, vec3(1.12f, 0.9f, 1.0f))
        .KeyScale("", 0.55f, vec3(1.0f))
        .KeyActive("Lid", 0.0f, true)
        .KeyActive("Lid", 0.55f, false)
        .KeyActive("Flash", 0.0f, false)
        .KeyActive("Flash", 0.55f, true)
        .KeyScale("Flash", 0.55f, vec3(0.2f))
        .KeyScale("Flash", 0.9f, vec3(1.6f))
        .KeyAlpha("Flash", 0.55f, 1.0f)
        .KeyAlpha("Flash", 0.9f, 0.0f)
        .AddEvent(0.9f, "OnComplete");
    auto made = std::make_shared<engine::AnimatorController>("Prop Box");
    made->AddState("Idle", idle);
    made->AddState("Open", open);
    return made;
  }();
  return controller;
}

// Builds the box from flat cards and adds its animator and event relay. The clips find "Lid" and
// "Flash" by name among the box's children, so renaming or moving either one here means changing
// the clips in BoxController too.
SceneObject& BuildBox(SceneObject& panelRoot) {
  SceneObject& box = ui::Node(panelRoot, "Box", ui::kCenter, vec2(0.0f, 140.0f), vec2(460.0f, 420.0f));
  ui::Picture(box, "Glow", engine::sprites::Circle(256), ui::kCenter, vec2(0.0f), vec2(640.0f),
              vec4(1.0f, 0.84f, 0.2f, 0.08f));
  ui::Card(box, "Body", ui::kBottom, vec2(0.0f, 150.0f), vec2(420.0f, 300.0f), kWood);
  ui::Card(box, "Band", ui::kBottom, vec2(0.0f, 150.0f), vec2(80.0f, 300.0f), ui::kGold);
  ui::Picture(box, "Plate", engine::sprites::Circle(128), ui::kBottom, vec2(0.0f, 170.0f), vec2(150.0f),
              kWoodDark);
  ui::Picture(box, "Star", engine::sprites::Star(), ui::kBottom, vec2(0.0f, 172.0f), vec2(110.0f));
  engine::Image& lid = ui::Card(box, "Lid", ui::kTop, vec2(0.0f, -70.0f), vec2(460.0f, 120.0f), kWoodDark);
  // This band is a child of the lid, so it disappears with it; the body has a band of its own that
  // stays.
  ui::Card(lid.Owner(), "Band", ui::kCenter, vec2(0.0f), vec2(80.0f, 120.0f), ui::kGold);
  engine::Image& flash =
      ui::Picture(box, "Flash", engine::sprites::Star(), ui::kCenter, vec2(0.0f), vec2(520.0f), ui::kGold);
  // The "Idle" clip has no key for the flash, so it has to start hidden here.
  flash.Owner().SetActive(false);
  auto& animator = box.Add<engine::Animator>();
  animator.controller = BoxController();
  box.Add<AnimationEvents>();
  return box;
}

// A full-screen panel, inactive until the game-over screen shows it, with its title and the player's
// coins: it covers the game-over screen's counter, and coin chests and the box add to this one.
SceneObject& TitledPanel(SceneObject& parent, std::string name, std::string title, float titleY) {
  SceneObject& root = ui::Panel(parent, std::move(name));
  root.Add<BannerSpace>();  // the game-over screen's banner shows below it
  root.SetActive(false);
  ui::CoinCounter(root, "Coins", ui::kTopRight, vec2(-230.0f, -80.0f));
  ui::Text(root, "Title", std::move(title), ui::kTitleSize, ui::kTop, vec2(0.0f, titleY),
           vec2(900.0f, 110.0f));
  return root;
}

}  // namespace

// Builds the chest panel from the top down: title and hint, best prize, chests, then the key row
// and the two buttons. Video and decline start inactive, and the panel component holds their
// objects so that it can show them.
KeyChestScreen BuildKeyChestPanel(SceneObject& parent) {
  SceneObject& root = TitledPanel(parent, "Key Chests", "KEY CHESTS", -190.0f);
  auto& panel = root.Add<RewardPanel>();
  ui::Text(root, "Hint", "A key opens a chest", ui::kSmallSize, ui::kTop, vec2(0.0f, -275.0f),
           vec2(900.0f, 60.0f), kHint);

  SceneObject& best = ui::Node(root, "Best Prize", ui::kTop, vec2(0.0f, -430.0f), vec2(620.0f, 200.0f));
  ui::Card(best, "Back", ui::kCenter, vec2(0.0f), vec2(620.0f, 200.0f));
  ui::Text(best, "Caption", "BEST PRIZE", ui::kTextSize, vec2(0.0f, 0.5f), vec2(190.0f, 0.0f),
           vec2(340.0f, 80.0f), ui::kGold);
  ui::Picture(best, "Glow", engine::sprites::Circle(128), vec2(1.0f, 0.5f), vec2(-130.0f, 0.0f), vec2(180.0f),
              vec4(1.0f, 0.84f, 0.2f, 0.25f));
  // Shares its anchor and offset with the glow, which is 30 units wider and so shows as a rim
  // around the prize.
  panel.bestIcon =
      ui::Picture(best, "Icon", engine::sprites::Coin(), vec2(1.0f, 0.5f), vec2(-130.0f, 0.0f), vec2(150.0f));

  BuildChests(root, panel);

  std::vector<engine::Ref<engine::Toggle>> keys =
      ui::KeySlots(root, "Keys", 3, ui::kBottom, vec2(0.0f, 370.0f), 110.0f);
  panel.keys = keys;
  // The slots have a common parent, which is reached through the first slot; the check keeps
  // front() from being called on an empty list.
  if (!keys.empty()) panel.keyRoot = keys.front()->Owner().Parent();

  // Has the same anchor and offset as the key row, so the two are meant to take turns in that
  // place: the keys show first and this button starts hidden.
  engine::Button& video = ui::MakeButton(root, "Video Keys", "WATCH VIDEO: 3 KEYS", ui::kBottom,
                                         vec2(0.0f, 370.0f), vec2(680.0f, 140.0f), ui::kGood);
  ui::OnClick(video, panel, "PlayVideoAd");
  video.Owner().Add<VideoButton>();
  panel.buttonVideo = video.Owner();
  video.Owner().SetActive(false);

  engine::Button& decline = ui::MakeButton(root, "No Thanks", "NO THANKS", ui::kBottom, vec2(0.0f, 190.0f),
                                           vec2(440.0f, 120.0f), ui::kQuiet);
  decline.cancel = true;
  panel.noThanks = decline.Owner();
  decline.Owner().SetActive(false);

  return {&root, &panel, &decline};
}

// Builds the box panel in two layers, "Closed" with the open button and "Opened" with the prizes
// and the collect button. The opened layer starts inactive, so the panel begins with the box
// waiting to be opened.
PropBoxScreen BuildPropBoxPanel(SceneObject& parent) {
  SceneObject& root = TitledPanel(parent, "Prop Box", "PROP BOX", -220.0f);
  auto& panel = root.Add<BoxPanel>();

  // The box hangs under the root and not under either layer, so switching layers neither hides it
  // nor cuts its animation short.
  SceneObject& box = BuildBox(root);
  panel.boxAnimator = box.Get<engine::Animator>();

  SceneObject& closed = ui::Stretch(root, "Closed");
  panel.closeRoot = closed;
  engine::Button& open = ui::MakeButton(closed, "Open", "OPEN", ui::kBottom, vec2(0.0f, 560.0f),
                                        vec2(560.0f, 150.0f), ui::kGood);
  ui::OnClick(open, panel, "PlayRewardAd");
  open.primary = true;
  open.Owner().Add<VideoButton>();
  panel.openButton = open.Owner();
  // A child of the open button, so the hint comes and goes with it.
  ui::Text(open.Owner(), "Hint", "Watch a video to open the box", ui::kSmallSize, ui::kCenter,
           vec2(0.0f, 130.0f), vec2(900.0f, 60.0f), kHint);

  SceneObject& opened = ui::Stretch(root, "Opened");
  panel.openRoot = opened;
  ui::Picture(opened, "Glow", engine::sprites::Circle(256), ui::kCenter, vec2(0.0f, 120.0f), vec2(620.0f),
              vec4(1.0f, 0.84f, 0.2f, 0.08f));
  // The coin prize: its label names no amount, since the box draws 500 or 400 as it opens.
  engine::Label& coinText = ui::Text(opened, "Coin Prize", "COINS!", ui::kTitleSize, ui::kCenter,
                                     vec2(0.0f, -30.0f), vec2(700.0f, 110.0f), ui::kGold);
  // Hangs under the label, so showing or hiding textCoin's object covers the picture too. It sits
  // 220 above the label's centre, at y = 190 in the layer.
  ui::Picture(coinText.Owner(), "Coin", engine::sprites::Coin(), ui::kCenter, vec2(0.0f, 220.0f),
              vec2(260.0f));
  panel.textCoin = coinText;
  ShopItem& cell = BuildSkinCell(opened, "Skin Prize");
  // Moves the shop's cell to the centre of the glow, which is also at y = 120.
  if (auto* rect = cell.Owner().Get<engine::UiRect>()) rect->anchoredPosition = vec2(0.0f, 120.0f);
  // The prize is shown, not sold: the cell does not take presses.
  if (auto* cellButton = cell.Owner().Get<engine::Button>()) {
    cellButton->interactable = false;
    // A white tint leaves the colours as they are, so the cell does not look greyed out while it
    // is not interactable.
    cellButton->disabledTint = vec4(1.0f);
  }
  ui::Text(cell.Owner(), "Caption", "NEW SKIN!", ui::kTitleSize, ui::kCenter, vec2(0.0f, -240.0f),
           vec2(700.0f, 110.0f), ui::kGold);
  // Of the two prizes only the coin one starts active in the layer; the panel holds both, so it
  // can show the one that was drawn.
  cell.Owner().SetActive(false);
  panel.propItem = cell;
  // Same place and size as the open button, so the main action stays under the player's thumb when
  // the layers change.
  engine::Button& collect = ui::MakeButton(opened, "Collect", "COLLECT", ui::kBottom, vec2(0.0f, 560.0f),
                                           vec2(560.0f, 150.0f), ui::kAccent);
  ui::OnClick(collect, panel, "OnCollect");
  collect.primary = true;
  opened.SetActive(false);

  // Under the root like the box, so it belongs to neither layer and has to be shown and hidden on
  // its own.
  engine::Button& decline = ui::MakeButton(root, "No Thanks", "NO THANKS", ui::kBottom, vec2(0.0f, 330.0f),
                                           vec2(440.0f, 120.0f), ui::kQuiet);
  ui::OnClick(decline, panel, "ClickNoThanks");
  decline.cancel = true;
  panel.noThanks = decline.Owner();
  decline.Owner().SetActive(false);

  return {&root, &panel};
}

}  // namespace spinward
