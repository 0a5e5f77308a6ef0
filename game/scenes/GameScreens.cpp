#include "game/scenes/GameScreens.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/core/CustomToggle.h"
#include "game/core/GameManager.h"
#include "game/core/SettingsKeys.h"
#include "game/core/UISettings.h"
#include "game/scenes/RunInfo.h"
#include "game/scenes/RunJuice.h"
#include "game/scenes/ShopScreens.h"
#include "game/scenes/Templates.h"
#include "game/scenes/TopLayers.h"
#include "game/scenes/UiKit.h"
#include "game/screens/AppRating.h"
#include "game/screens/CoinsEffect.h"
#include "game/screens/LogView.h"
#include "game/screens/UIGame.h"
#include "game/screens/UIManager.h"
#include "game/screens/VideoButton.h"
#include "game/shop/ShopManager.h"

namespace spinward {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;
namespace ui = spinward::ui;

constexpr int kBurstCoins = 10;
// The counters' coin sits 355 units left of the right edge (ui::CoinCounter at -230 with its icon
// at the left end); the burst's target is 40 left of its rectangle's corner.
constexpr float kCoinBurstInset = 315.0f;

// An arrow pointing up, white so that its image's colour tints it.
engine::SpritePtr UpArrow() {
  return engine::sprites::Shared("spinward/up-arrow", [] {
    constexpr int kSize = 96;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;  // -0.5 .. 0.5
        const float v = (static_cast<float>(y) + 0.5f) / kSize;         // 0 at the top
        const bool head = v < 0.55f && std::abs(u) < v * 0.9f;
        const bool shaft = v >= 0.55f && v < 0.95f && std::abs(u) < 0.16f;
        if (head || shaft) {
          std::uint8_t* pixel = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
          pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
        }
      }
    }
    return engine::sprites::FromPixels("up-arrow", kSize, kSize, std::move(rgba));
  });
}

// A controller whose `trigger` plays `clip` once from any state, then settles in `after` (a
// state that keys nothing unless given a clip). The first state, "Idle", keys `idle` if given.
std::shared_ptr<engine::AnimatorController> OneShot(const std::string& name, const std::string& trigger,
                                                    std::shared_ptr<engine::AnimationClip> clip,
                                                    std::shared_ptr<engine::AnimationClip> idle = nullptr,
                                                    std::shared_ptr<engine::AnimationClip> after = nullptr) {
  auto controller = std::make_shared<engine::AnimatorController>(name);
  controller->AddTrigger(trigger);
  controller->AddState("Idle", std::move(idle));
  controller->AddState(trigger, std::move(clip));
  controller->AddAnyStateTransition(trigger).WhenTriggered(trigger);
  if (after) {
    controller->AddState("After", std::move(after));
    controller->AddTransition(trigger, "After").AfterExitTime();
  } else {
    controller->AddTransition(trigger, "Idle").AfterExitTime();
  }
  return controller;
}

const std::shared_ptr<engine::AnimatorController>& BonusController() {
  static const auto controller = [] {
    // Labels draw at their font size whatever the scale, so the pop is a flash of colour.
    auto pop = std::make_shared<engine::AnimationClip>("Up");
    pop->KeyColor("", 0.0f, ui::kPaper).KeyColor("", 0.1f, ui::kGold).KeyColor("", 0.35f, ui::kAccent);
    return OneShot("Bonus", "Up", pop);
  }();
  return controller;
}

const std::shared_ptr<engine::AnimatorController>& FinishArrowController() {
  static const auto controller = [] {
    // The word fades (a label keeps its size under a scale); the arrow grows.
    auto hidden = std::make_shared<engine::AnimationClip>("Hidden");
    hidden->KeyScale("", 0.0f, vec3(0.0f)).KeyAlpha("Word", 0.0f, 0.0f);
    auto show = std::make_shared<engine::AnimationClip>("Show");
    show->KeyScale("", 0.0f, vec3(0.0f))
        .KeyScale("", 0.25f, vec3(1.25f))
        .KeyScale("", 0.4f, vec3(1.0f))
        .KeyAlpha("Word", 0.0f, 0.0f)
        .KeyAlpha("Word", 0.4f, 1.0f);
    auto bob = std::make_shared<engine::AnimationClip>("Bob", true);
    bob->KeyScale("", 0.0f, vec3(1.0f)).KeyScale("", 0.4f, vec3(1.12f)).KeyScale("", 0.8f, vec3(1.0f));
    return OneShot("Finish Arrow", "Show", show, hidden, bob);
  }();
  return controller;
}

// A label kept on one line (short captions and numbers never wrap).
engine::Label& OneLine(engine::Label& label) {
  label.wrap = false;
  return label;
}

// The log view, over every screen: the last lines of the session's advert and reward messages on a
// card, newest at the bottom, and a control that closes it. Its backdrop keeps presses from what
// lies below. Shown from the settings screen.
void AddLog(SceneObject& canvas, UIManager& ui) {
  SceneObject& view = ui::Panel(canvas, "Log", vec4(0.03f, 0.02f, 0.08f, 0.92f));
  OneLine(
      ui::Text(view, "Title", "LOG", ui::kTitleSize, ui::kTop, vec2(0.0f, -160.0f), vec2(1000.0f, 120.0f)));
  SceneObject& card = ui::Card(view, "Card", ui::kCenter, vec2(0.0f, 60.0f), vec2(1000.0f, 1240.0f)).Owner();
  auto& lines = ui::Text(card, "Lines", LogView::kEmpty, ui::kSmallSize * 0.8f, ui::kCenter, vec2(0.0f),
                         vec2(940.0f, 1180.0f), vec4(1.0f, 1.0f, 0.85f, 1.0f));
  lines.alignment = engine::TextAlign::Left;
  lines.verticalAlignment = engine::VerticalAlign::Bottom;
  // Every line of the session, kept whole and not drawn: the view shows its last lines.
  auto& whole = ui::Text(view, "Whole Log", "", ui::kSmallSize, ui::kCenter, vec2(0.0f), vec2(10.0f));
  whole.SetEnabled(false);
  auto& shown = view.Add<LogView>();
  shown.source = whole;
  shown.shown = lines;
  auto& close = ui::MakeButton(view, "Close Log Button", "CLOSE", ui::kBottom, vec2(0.0f, 150.0f),
                               vec2(480.0f, 140.0f), ui::kQuiet);
  ui::OnClick(close, ui, "UpdateLogVisible");
  close.cancel = true;
  view.SetActive(false);
  ui.logText = whole;
  ui.logView = view;
}

// One line over the screens for a moment (a video control pressed with no video ready); presses go
// through it.
void AddNotice(SceneObject& canvas) {
  SceneObject& holder = ui::Stretch(canvas, "Notice Layer");
  auto& notice = holder.Add<Notice>();
  engine::Image& card = ui::Card(holder, "Notice", ui::kCenter, vec2(0.0f, 560.0f), vec2(960.0f, 130.0f),
                                 vec4(0.05f, 0.03f, 0.1f, 0.9f));
  card.raycastTarget = false;
  engine::Label& text = OneLine(ui::Text(card.Owner(), "Text", "", ui::kSmallSize, ui::kCenter, vec2(0.0f),
                                         vec2(920.0f, 110.0f), ui::kPaper));
  text.raycastTarget = false;
  card.Owner().SetActive(false);
  notice.panel = card.Owner();
  notice.text = text;
}

CoinsEffect& AddCoinBurst(SceneObject& canvas) {
  // The burst homes in near its rectangle's upper right corner: the rectangle is inset from both
  // sides so that this point is the coin of the counters in the top-right corner, and its centre
  // (where the burst starts) stays the screen's centre.
  SceneObject& object = ui::Stretch(canvas, "Coin Burst");
  object.Get<engine::UiRect>()->sizeDelta = vec2(-2.0f * kCoinBurstInset, 0.0f);
  auto& effect = object.Add<CoinsEffect>();
  for (int i = 0; i < kBurstCoins; ++i) {
    ui::Picture(object, "Coin " + std::to_string(i + 1), engine::sprites::Coin(), ui::kCenter, vec2(0.0f),
                vec2(84.0f));
  }
  object.SetActive(false);
  return effect;
}

}  // namespace

UIGame& BuildHud(SceneObject& canvas) {
  SceneObject& panel = ui::Panel(canvas, "HUD", vec4(0.0f));  // lets every press through to the cutter
  auto& hud = panel.Add<UIGame>();

  // The track climbs up the middle of the screen and obstacles come into view at its top, and a big
  // pipe's rings reach nearly to the sides, so the HUD keeps to the bottom of the screen, over the
  // track the cutter has already passed. White text on dark backings reads on every theme's sky.

  // Score and multiplier: a card above the progress strip, on the left.
  SceneObject& scoreCard =
      ui::Card(panel, "Score Card", ui::kBottom, kHudScoreCard.position, kHudScoreCard.size, kHudBacking)
          .Owner();
  auto& score = OneLine(ui::Text(scoreCard, "Score", "0", 96.0f, ui::kCenter, vec2(-60.0f, 0.0f),
                                 vec2(kHudScoreCard.size.x - 160.0f, 120.0f), ui::kPaper));
  hud.scoreText = score;
  auto& bonus = ui::Text(scoreCard, "Bonus", "x1", 64.0f, vec2(1.0f, 0.5f), vec2(-75.0f, 0.0f),
                         vec2(130.0f, 90.0f), ui::kGold);
  OneLine(bonus).SetEnabled(false);  // drawn from x2 on
  auto& bonusAnimator = bonus.Owner().Add<engine::Animator>();
  bonusAnimator.controller = BonusController();
  hud.bonusText = bonus;
  hud.bonusAnim = bonusAnimator;

  // The level's progress: a strip along the bottom edge, the level in a badge, the bar, the percent.
  SceneObject& strip = ui::Card(panel, "Progress Strip", ui::kBottom, kHudProgressStrip.position,
                                kHudProgressStrip.size, kHudBacking)
                           .Owner();
  auto& badge = ui::Picture(strip, "Level Badge", engine::sprites::Circle(128), vec2(0.0f, 0.5f),
                            vec2(75.0f, 0.0f), vec2(110.0f), ui::kAccent);
  hud.levelText =
      OneLine(ui::Text(badge.Owner(), "Level", "1", 56.0f, ui::kCenter, vec2(0.0f), vec2(110.0f)));
  auto& bar = ui::Picture(strip, "Progress", engine::sprites::RoundedRect(64, 16, 8.0f), ui::kCenter,
                          vec2(-10.0f, 0.0f), vec2(560.0f, 36.0f), vec4(1.0f, 1.0f, 1.0f, 0.22f));
  auto& fill = ui::Picture(bar.Owner(), "Fill", engine::sprites::RoundedRect(64, 16, 8.0f), ui::kCenter,
                           vec2(0.0f), vec2(560.0f, 36.0f));
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  hud.fillImage = fill;
  hud.percentText = OneLine(ui::Text(strip, "Percent", "0%", ui::kSmallSize, vec2(1.0f, 0.5f),
                                     vec2(-85.0f, 0.0f), vec2(150.0f, 60.0f), ui::kPaper));
  // Once the bar reads full: "FINISH" over it, the fill counting down the climb left.
  auto& marker = strip.Add<FinishMarker>();
  marker.fill = fill;
  marker.climb = hud.percentText;
  marker.word = OneLine(ui::Text(strip, "Finish Word", "FINISH", 34.0f, ui::kCenter, vec2(-10.0f, 44.0f),
                                 vec2(560.0f, 44.0f), ui::kGold))
                    .Owner();

  // The finish is near: an arrow and a word above the strip's end, that pop in and bob.
  SceneObject& arrow = ui::Node(panel, "Finish Arrow", ui::kBottom, vec2(300.0f, 300.0f), vec2(240.0f));
  ui::Card(arrow, "Backing", ui::kCenter, vec2(0.0f), vec2(230.0f), kHudBacking);
  ui::Picture(arrow, "Arrow", UpArrow(), ui::kCenter, vec2(0.0f, 30.0f), vec2(110.0f), ui::kAccent);
  OneLine(ui::Text(arrow, "Word", "FINISH", ui::kSmallSize, ui::kCenter, vec2(0.0f, -70.0f),
                   vec2(240.0f, 60.0f), ui::kPaper));
  auto& arrowAnimator = arrow.Add<engine::Animator>();
  arrowAnimator.controller = FinishArrowController();
  arrow.transform.SetLocalScale(vec3(0.0f));
  hud.finishArrowAnim = arrowAnimator;

  panel.SetActive(false);
  return hud;
}

namespace {

// A label over its own drop shadow (a dark copy behind it, a little down and right): it reads over
// the white pipe and over any sky.
engine::Label& Shadowed(SceneObject& parent, std::string name, std::string text, float size, vec2 position,
                        vec2 box, vec4 color) {
  auto& label = OneLine(ui::Text(parent, name, text, size, ui::kCenter, position, box, color));
  SceneObject& shadowNode =
      ui::Node(label.Owner(), name + " Shadow", ui::kCenter, vec2(size * 0.06f, -size * 0.06f), box);
  auto& shadow = OneLine(shadowNode.Add<engine::Label>(text, size));
  shadow.color = vec4(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.8f);
  return label;
}

constexpr int kPopups = 6;

// The "+n" popups and the multiplier's call-out, over the HUD.
RunJuice& BuildJuice(SceneObject& canvas) {
  SceneObject& layer = ui::Stretch(canvas, "Run Juice");
  auto& juice = layer.Add<RunJuice>();
  for (int i = 0; i < kPopups; ++i) {
    juice.popups.emplace_back(Shadowed(layer, "Popup " + std::to_string(i + 1), "+1", 64.0f,
                                       RunJuice::kPopupFrom, vec2(150.0f, 80.0f), ui::kGold));
  }
  juice.callout = Shadowed(layer, "Bonus Callout", "x2!", 110.0f, RunJuice::kCalloutAt, vec2(300.0f, 130.0f),
                           ui::kAccent);
  juice.confetti = GameTemplate(kConfettiName);
  return juice;
}

// A full-screen flash over everything that lets every press through.
engine::Image& BuildFlash(SceneObject& canvas) {
  SceneObject& object = ui::Stretch(canvas, "Flash");
  auto& image = object.Add<engine::Image>();
  image.sprite = engine::sprites::Solid();
  image.raycastTarget = false;
  object.SetActive(false);
  return image;
}

}  // namespace

MenuScreen BuildMenu(SceneObject& canvas) {
  MenuScreen menu;
  SceneObject& panel = ui::Panel(canvas, "Start Menu", vec4(0.0f));
  menu.panel = &panel;

  // A press anywhere that no other control takes starts the run at once, and the same press is the
  // run's first input: held, the cutter cuts from the first frame of play.
  SceneObject& start = ui::Stretch(panel, "Start Button");
  auto& shade = start.Add<engine::Image>();
  shade.sprite = engine::sprites::VerticalGradient(vec4(0.0f), vec4(0.1f, 0.05f, 0.2f, 0.5f));
  menu.start = &start.Add<engine::Button>();
  menu.start->actOnPress = true;
  menu.start->primary = true;

  // The title in white over a dark drop shadow: it reads on a light sky and on a dark one.
  OneLine(ui::Text(panel, "Title Shadow", "SPINWARD", ui::kTitleSize * 1.4f, ui::kTop, vec2(6.0f, -338.0f),
                   vec2(1000.0f, 160.0f), vec4(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.75f)));
  OneLine(ui::Text(panel, "Title", "SPINWARD", ui::kTitleSize * 1.4f, ui::kTop, vec2(0.0f, -330.0f),
                   vec2(1000.0f, 160.0f), ui::kPaper));
  // Where the player stands: the level to be played and the best score, under the title.
  auto& info = panel.Add<MenuInfo>();
  info.level = OneLine(ui::Text(panel, "Next Level", "LEVEL 1", ui::kTitleSize, ui::kTop, vec2(0.0f, -500.0f),
                                vec2(1000.0f, 110.0f), ui::kGold));
  info.best = OneLine(ui::Text(panel, "Best Score", "BEST 0", ui::kTextSize, ui::kTop, vec2(0.0f, -590.0f),
                               vec2(1000.0f, 70.0f), ui::kPaper));
  OneLine(ui::Text(panel, "Hint", "TAP TO START", ui::kTextSize * 1.2f, ui::kBottom, vec2(0.0f, 620.0f),
                   vec2(1000.0f, 90.0f)));
  // The start control's focus ring goes round its caption, not round the whole screen.
  menu.start->focusFrame =
      ui::Node(panel, "Start Focus Frame", ui::kBottom, vec2(0.0f, 620.0f), vec2(620.0f, 110.0f))
          .Get<engine::UiRect>();
  OneLine(ui::Text(panel, "How To", "Hold to cut, release to roll", ui::kSmallSize, ui::kBottom,
                   vec2(0.0f, 540.0f), vec2(1000.0f, 60.0f), vec4(1.0f, 1.0f, 1.0f, 0.85f)));

  ui::CoinCounter(panel, "Coins", ui::kTopRight, vec2(-230.0f, -80.0f));
  menu.coinsVideo = &ui::MakeButton(panel, "Coins Video Button", "+400 VIDEO", ui::kTopRight,
                                    vec2(-220.0f, -200.0f), vec2(380.0f, 120.0f), ui::kGood);
  menu.rings = &ui::MakeButton(panel, "Rings Button", "RINGS", ui::kBottom, vec2(-340.0f, 260.0f),
                               vec2(300.0f, 150.0f));
  menu.pipes =
      &ui::MakeButton(panel, "Pipes Button", "PIPES", ui::kBottom, vec2(0.0f, 260.0f), vec2(300.0f, 150.0f));
  // The selected skins on light discs, above the buttons that change them.
  for (float x : {-340.0f, 0.0f}) {
    ui::Picture(panel, x < 0.0f ? "Selected Ring Disc" : "Selected Pipe Disc", engine::sprites::Circle(128),
                ui::kBottom, vec2(x, 425.0f), vec2(160.0f), vec4(1.0f, 1.0f, 1.0f, 0.85f))
        .raycastTarget = false;
  }
  info.ringSkin = ui::Picture(panel, "Selected Ring", engine::sprites::Circle(64), ui::kBottom,
                              vec2(-340.0f, 425.0f), vec2(130.0f));
  info.pipeSkin = ui::Picture(panel, "Selected Pipe", engine::sprites::Circle(64), ui::kBottom,
                              vec2(0.0f, 425.0f), vec2(130.0f));
  info.ringSkin->raycastTarget = false;
  info.pipeSkin->raycastTarget = false;
  menu.settings = &ui::MakeButton(panel, "Settings Button", "SETTINGS", ui::kBottom, vec2(340.0f, 260.0f),
                                  vec2(300.0f, 150.0f), ui::kQuiet);
  return menu;
}

SceneObject& BuildSettings(SceneObject& canvas, UIManager& ui) {
  SceneObject& panel = ui::Panel(canvas, "Settings");
  ui::Card(panel, "Card", ui::kCenter, vec2(0.0f), vec2(900.0f, 1000.0f));
  OneLine(ui::Text(panel, "Title", "SETTINGS", ui::kTitleSize, ui::kCenter, vec2(0.0f, 380.0f),
                   vec2(800.0f, 120.0f)));

  // The sound setting applies from the canvas (always there), so a stored "off" holds from the first
  // frame, not from the first visit to this screen.
  auto* sound = canvas.Get<UISettings>();
  struct Row {
    const char* label;
    const char* name;
    std::string_view key;
    float y;
  };
  // Reduced motion turns the camera's shake and the finish's slow-down off (off until turned on).
  for (const Row& row : {Row{"SOUND", "Sound Switch", keys::kSoundSwitch, 240.0f},
                         Row{"VIBRATION", "Vibration Switch", keys::kVibrateSwitch, 90.0f},
                         Row{"LESS MOTION", "Reduced Motion Switch", keys::kReducedMotion, -60.0f}}) {
    auto& label = ui::Text(panel, std::string(row.label) + " Label", row.label, ui::kTextSize, ui::kCenter,
                           vec2(-160.0f, row.y), vec2(460.0f, 90.0f));
    label.alignment = engine::TextAlign::Left;
    engine::Toggle& toggle = ui::MakeSwitch(panel, row.name, ui::kCenter, vec2(250.0f, row.y));
    auto& custom = toggle.Owner().Add<CustomToggle>();
    custom.switchPrefs = std::string(row.key);
    custom.spriteOff = toggle.Owner().FindChild("Off");
    ui::OnChange(toggle, custom, "OnToggleSwitch");
    if (sound && row.key == keys::kSoundSwitch) ui::OnChange(toggle, *sound, "UpdateState");
  }
  auto& log = ui::MakeButton(panel, "Log Button", "SHOW LOG", ui::kCenter, vec2(0.0f, -220.0f),
                             vec2(480.0f, 130.0f), ui::kQuiet);
  ui::OnClick(log, ui, "UpdateLogVisible");
  auto& close = ui::MakeButton(panel, "Close Settings Button", "CLOSE", ui::kCenter, vec2(0.0f, -380.0f),
                               vec2(480.0f, 140.0f));
  ui::ShowOnClick(close, panel, false);
  close.cancel = true;
  panel.SetActive(false);
  return panel;
}

engine::Image& BuildInterface(engine::Scene& scene, GameManager& manager) {
  SceneObject& canvas = scene.Create("Canvas");
  canvas.Add<engine::Canvas>();
  canvas.Add<FitCanvas>();
  canvas.Add<UISettings>();
  auto& switcher = canvas.Add<UIManager>();

  UIGame& hud = BuildHud(canvas);
  manager.gameUI = hud;
  switcher.gamePanel = hud.Owner();
  RunJuice& juice = BuildJuice(canvas);

  const MenuScreen menu = BuildMenu(canvas);
  switcher.menuPanel = *menu.panel;
  (void)BuildGameOver(canvas, manager, switcher);
  ShopManager& shop = BuildShopScreen(canvas);
  SceneObject& settings = BuildSettings(canvas, switcher);

  ui::OnClick(*menu.start, manager, "StartGame");
  ui::OnClick(*menu.rings, shop, "SetRingActive");
  ui::OnClick(*menu.pipes, shop, "SetPipeActive");
  ui::OnClick(*menu.coinsVideo, switcher, "RewardCoinsAd");
  menu.coinsVideo->Owner().Add<VideoButton>();
  ui::ShowOnClick(*menu.settings, settings);

  manager.ratingLayer = BuildRatingLayer(canvas).Owner();
  manager.musicPrefab = MusicTemplate();
  switcher.effect = AddCoinBurst(canvas);
  AddNotice(canvas);
  juice.flash = BuildFlash(canvas);
  AddLog(canvas, switcher);
  BuildEndingLayer(scene, {switcher.gameOverPanel, manager.ratingLayer});
  return *hud.fillImage;
}

}  // namespace spinward
