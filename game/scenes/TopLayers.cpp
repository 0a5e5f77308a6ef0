#include "game/scenes/TopLayers.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/player/PlayerController.h"
#include "game/screens/BackKeys.h"
#include "game/scenes/UiKit.h"
#include "game/screens/PauseLayer.h"
#include "game/screens/RunEnding.h"
#include "game/screens/TutorialHints.h"

namespace spinward {

namespace {

// A triangle pointing down, white so that its image's colour tints it.
engine::SpritePtr DownArrow() {
  return engine::sprites::Shared("spinward/down-arrow", [] {
    constexpr int kW = 64, kH = 46;
    std::vector<std::uint8_t> rgba(kW * kH * 4, 0);
    for (int y = 0; y < kH; ++y) {
      const float half = 0.5f * kW * (1.0f - (static_cast<float>(y) + 0.5f) / kH);
      for (int x = 0; x < kW; ++x) {
        if (std::abs(static_cast<float>(x) + 0.5f - 0.5f * kW) > half) continue;
        std::uint8_t* pixel = &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
      }
    }
    return engine::sprites::FromPixels("down-arrow", kW, kH, std::move(rgba));
  });
}

// The quit question's words, together for the string table.
struct QuitTexts {
  const char* question = "Quit Spinward?";
  const char* note = "Your progress is saved.";
  const char* quit = "QUIT";
  const char* stay = "STAY";
};

}  // namespace

TutorialHints& BuildHintLayer(engine::Scene& scene, PlayerController& player) {
  engine::SceneObject& canvasObject = scene.Create("Hint Canvas");
  canvasObject.Add<engine::Canvas>().sortOrder = 1;  // over the HUD
  canvasObject.Add<FitCanvas>();
  // Presses go through the hint: the player answers it on the track. The card hangs over the
  // danger it names, its arrow's tip on it, and follows it down the screen.
  constexpr engine::vec2 kCard{900.0f, 210.0f};
  constexpr float kArrow = 70.0f;
  engine::Image& card = ui::Card(canvasObject, "Tutorial Hint", ui::kTop, engine::vec2(0.0f, -420.0f), kCard,
                                 engine::vec4(0.08f, 0.05f, 0.16f, 0.86f));
  card.raycastTarget = false;
  engine::Image& arrow =
      ui::Picture(card.Owner(), "Pointer", DownArrow(), engine::vec2(0.5f, 0.0f),
                  engine::vec2(0.0f, -kArrow * 0.5f + 2.0f), engine::vec2(kArrow * 1.4f, kArrow),
                  engine::vec4(0.08f, 0.05f, 0.16f, 0.86f));
  arrow.raycastTarget = false;
  engine::Label& text = ui::Text(card.Owner(), "Text", "", ui::kTextSize, ui::kCenter, engine::vec2(0.0f),
                                 kCard - engine::vec2(60.0f, 30.0f), ui::kGold);
  text.raycastTarget = false;
  auto& hints = canvasObject.Add<TutorialHints>();
  hints.player = player;
  hints.panel = card.Owner();
  hints.label = text;
  hints.pointerLift = kCard.y * 0.5f + kArrow + 10.0f;
  return hints;
}

PauseLayer& BuildPauseLayer(engine::Scene& scene) {
  engine::SceneObject& canvasObject = scene.Create("Pause Canvas");
  canvasObject.Add<engine::Canvas>().sortOrder = 100;  // over every other layer
  canvasObject.Add<FitCanvas>();
  // The panel's backdrop takes every press while it shows.
  engine::SceneObject& panel = ui::Panel(canvasObject, "Paused");
  ui::Text(panel, "Title", "Paused", 120.0f, ui::kCenter, engine::vec2(0.0f, 80.0f),
           engine::vec2(1000.0f, 160.0f));
  ui::Text(panel, "Resume", "Tap to play on", ui::kTextSize, ui::kCenter, engine::vec2(0.0f, -60.0f),
           engine::vec2(1000.0f, 80.0f), engine::vec4(1.0f, 1.0f, 1.0f, 0.8f));
  // The count-in after a run's pause: a big number, and every press goes through to the game.
  engine::SceneObject& countIn = ui::Node(canvasObject, "Count In", ui::kCenter, engine::vec2(0.0f, 120.0f),
                                          engine::vec2(600.0f, 400.0f));
  engine::Image& backing = ui::Card(countIn, "Backing", ui::kCenter, engine::vec2(0.0f, 0.0f),
                                    engine::vec2(520.0f, 460.0f), engine::vec4(0.08f, 0.05f, 0.16f, 0.7f));
  backing.raycastTarget = false;
  engine::Label& count = ui::Text(countIn, "Number", "3", 300.0f, ui::kCenter, engine::vec2(0.0f, 40.0f),
                                  engine::vec2(600.0f, 320.0f), ui::kGold);
  count.raycastTarget = false;
  engine::Label& ready = ui::Text(countIn, "Ready", "Get ready", ui::kTextSize, ui::kCenter,
                                  engine::vec2(0.0f, -170.0f), engine::vec2(600.0f, 80.0f));
  ready.raycastTarget = false;
  auto& layer = canvasObject.Add<PauseLayer>();
  layer.panel = panel;
  layer.countIn = countIn;
  layer.countText = count;
  panel.SetActive(false);
  countIn.SetActive(false);
  return layer;
}

BackKeys& BuildQuitLayer(engine::Scene& scene) {
  engine::SceneObject& canvasObject = scene.Create("Quit Canvas");
  canvasObject.Add<engine::Canvas>().sortOrder = 60;  // over the interface and the ending, under the pause
  canvasObject.Add<FitCanvas>();
  auto& keys = canvasObject.Add<BackKeys>();
  const QuitTexts texts;
  // A modal card: its backdrop keeps presses (and the focus) from the menu below.
  engine::SceneObject& prompt = ui::Panel(canvasObject, "Quit Prompt");
  engine::SceneObject& card =
      ui::Card(prompt, "Card", ui::kCenter, engine::vec2(0.0f, 40.0f), engine::vec2(860.0f, 640.0f)).Owner();
  ui::Text(card, "Question", texts.question, ui::kTitleSize, ui::kTop, engine::vec2(0.0f, -120.0f),
           engine::vec2(800.0f, 120.0f));
  ui::Text(card, "Note", texts.note, ui::kSmallSize, ui::kTop, engine::vec2(0.0f, -230.0f),
           engine::vec2(800.0f, 70.0f), engine::vec4(1.0f, 1.0f, 1.0f, 0.8f));
  engine::Button& quit = ui::MakeButton(card, "Quit Button", texts.quit, ui::kBottom,
                                        engine::vec2(-190.0f, 130.0f), engine::vec2(340.0f, 150.0f));
  ui::OnClick(quit, keys, "Quit");
  quit.primary = true;
  engine::Button& stay = ui::MakeButton(card, "Stay Button", texts.stay, ui::kBottom,
                                        engine::vec2(190.0f, 130.0f), engine::vec2(340.0f, 150.0f), ui::kQuiet);
  ui::ShowOnClick(stay, prompt, false);
  stay.cancel = true;
  prompt.SetActive(false);
  keys.quitPrompt = prompt;
  return keys;
}

RunEnding& BuildEndingLayer(engine::Scene& scene, std::vector<engine::Ref<engine::SceneObject>> held) {
  engine::SceneObject& canvasObject = scene.Create("Ending Canvas");
  canvasObject.Add<engine::Canvas>().sortOrder = 50;  // over the interface and the hints, under the pause
  canvasObject.Add<FitCanvas>();
  // Clear, but it catches every press while the moment plays: a tap meant to skip it presses
  // nothing of the screens it holds back.
  engine::SceneObject& layer = ui::Stretch(canvasObject, "Run Ending");
  auto& catcher = layer.Add<engine::Image>();
  catcher.sprite = engine::sprites::Solid();
  catcher.color = engine::vec4(0.0f);
  catcher.raycastTarget = true;
  // High on the screen, clear of the cutter, the finish ring and its burst.
  engine::SceneObject& banner = ui::Node(layer, "Level Complete", ui::kCenter, engine::vec2(0.0f, 620.0f),
                                         engine::vec2(1000.0f, 300.0f));
  engine::Image& card = ui::Card(banner, "Backing", ui::kCenter, engine::vec2(0.0f),
                                 engine::vec2(960.0f, 280.0f), engine::vec4(0.08f, 0.05f, 0.16f, 0.82f));
  card.raycastTarget = false;
  engine::Label& text = ui::Text(banner, "Text", "LEVEL 1 COMPLETE", ui::kTitleSize * 1.15f, ui::kCenter,
                                 engine::vec2(0.0f, 30.0f), engine::vec2(940.0f, 150.0f), ui::kGold);
  text.wrap = false;
  ui::Text(banner, "Subtitle", "Nice cutting!", ui::kTextSize, ui::kCenter, engine::vec2(0.0f, -75.0f),
           engine::vec2(900.0f, 80.0f), ui::kPaper);
  auto& ending = canvasObject.Add<RunEnding>();
  ending.held = std::move(held);
  ending.layer = layer;
  ending.banner = banner;
  ending.bannerText = text;
  return ending;
}

}  // namespace spinward
