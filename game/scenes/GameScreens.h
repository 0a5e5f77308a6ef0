#pragma once
// The gameplay scene's interface, built in code on one canvas: the start menu, the HUD, the
// game-over screen (with the key chests and the prop box), the key counter and its pick-up
// animation, the shop, the settings screen, the rating prompt, the coin burst and the on-screen log,
// wired to the panel switcher and the game manager.
//
// Layout in the canvas's reference units (1080×1920 portrait; FitCanvas keeps that column whole in
// a landscape window). Drawing order, bottom to top: HUD, menu, game-over screen, key counter, key
// pick-up, shop, settings, rating prompt, coin burst, log; a press goes to the topmost control.
//
// Names a player's controls carry (tests and the screenshot script press them by name):
//   menu       "Start Button" "Rings Button" "Pipes Button" "Settings Button" "Coins Video Button"
//   game over  "Revive Button" "Chests Button" "Double Button" "No Thanks Button" "Unlock Item"
//              "Next Button"
//   settings   "Sound Switch" "Vibration Switch" "Log Button" "Close Settings Button"
//   log        "Close Log Button"
//   quit       "Quit Button" "Stay Button" (on the quit layer, TopLayers.h)
//
// For keys and the pad, each screen marks its main control `primary` (where its focus starts) and
// its way back `cancel` (what Escape presses): see engine/ui/UiSystem.h.

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace spinward {

class GameManager;
class UIGame;
class UIGameOver;
class UIManager;

// Builds the canvas and every screen, and hands the game manager its HUD, game-over screen, key
// chest panel, rating layer and music template. Returns the progress bar's fill (the level theme
// tints it).
engine::Image& BuildInterface(engine::Scene& scene, GameManager& manager);

// The HUD's places (canvas units, centres as offsets from the middle of the bottom edge) and the
// dark backing of its text, which keeps white text legible over every theme's sky (the theme
// contrast test reads it).
struct HudBox {
  engine::vec2 position;
  engine::vec2 size;
};
inline constexpr HudBox kHudScoreCard{{-215.0f, 285.0f}, {430.0f, 160.0f}};
inline constexpr HudBox kHudProgressStrip{{0.0f, 100.0f}, {900.0f, 140.0f}};
inline constexpr engine::vec4 kHudBacking{0.07f, 0.05f, 0.14f, 0.68f};

// The parts, under the canvas object (GameScreens.cpp, GameOverScreen.cpp).
UIGame& BuildHud(engine::SceneObject& canvas);
// The start menu's controls, bound by BuildInterface once their targets exist.
struct MenuScreen {
  engine::SceneObject* panel = nullptr;
  engine::Button* start = nullptr;
  engine::Button* rings = nullptr;
  engine::Button* pipes = nullptr;
  engine::Button* settings = nullptr;
  engine::Button* coinsVideo = nullptr;
};
MenuScreen BuildMenu(engine::SceneObject& canvas);
engine::SceneObject& BuildSettings(engine::SceneObject& canvas, UIManager& ui);
UIGameOver& BuildGameOver(engine::SceneObject& canvas, GameManager& manager, UIManager& ui);

}  // namespace spinward
