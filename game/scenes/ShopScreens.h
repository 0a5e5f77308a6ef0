#pragma once
// Builders for the shop screen, the skin cell, the rating prompt and the music template. Sizes are
// canvas units of the game's 1080 x 1920 reference canvas (half that in pixels at 540 x 960).
//
// Wiring in the gameplay scene:
//   ShopManager& shop = BuildShopScreen(canvas);  // inactive until a menu control opens it
//   ui::OnClick(ringsButton, shop, "SetRingActive");
//   ui::OnClick(pipesButton, shop, "SetPipeActive");
//   manager.ratingLayer = BuildRatingLayer(canvas).Owner();  // inactive; the game manager shows it
//   manager.musicPrefab = MusicTemplate();
//   sounds.mainMixer = GameMixer();  // the sound switch then reaches the music too
//   ShopItem& offer = BuildSkinCell(gameOverPanel, "Unlock Item");  // one cell: the skin offer

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {
class AudioMixer;
}

namespace spinward {

class AppRating;
class ShopItem;
class ShopManager;

inline constexpr engine::vec2 kSkinCellSize{300.0f, 300.0f};

// The shop screen under `canvas`, full screen and inactive: the title ("SELECT RING" or "SELECT
// PIPE", set when it opens), the player's coins, a scrolling grid of skin cells (three a row), the
// selector frame, and a "BACK" control that closes the shop by reloading the gameplay scene (the
// shop builds its list once per scene life, see ShopManager.h). The screen catches every press, so
// none reaches the cutter while it is open. Named "Shop".
ShopManager& BuildShopScreen(engine::SceneObject& canvas);

// A skin cell under `parent`, kSkinCellSize, centred: background, icon, price with a coin, the
// lock overlay, and a button over the whole cell bound to ShopItem::HandleButtonPress. It shows
// nothing until an entry is set (ShopItem::SetItem). Place it with its UiRect.
ShopItem& BuildSkinCell(engine::SceneObject& parent, std::string name = "Skin Cell");
// The shop's cell template: BuildSkinCell's cell as a template, made once.
std::shared_ptr<const engine::Template> SkinCellTemplate();

// The rating prompt under `canvas`, full screen and inactive: a dimmed backdrop that catches
// presses, a card asking to rate the game, "RATE NOW" (AppRating::OnClick) and "LATER" (hides
// it). The address template comes from the build's settings. Its object is the game manager's
// `ratingLayer`. Named "Rating".
AppRating& BuildRatingLayer(engine::SceneObject& canvas);

// The music template (GameMusic.cpp): Music, then a looping audio source, then the MusicDirector
// that chooses the tune of each screen group, on one root object named "Music". The boot scene
// places one; the game manager instantiates it again at every attempt, and Music keeps only the
// first. The tunes play through GameMixer()'s "Music" group.
std::shared_ptr<const engine::Template> MusicTemplate();

// The mixer of the program's run (GameMusic.cpp), with "sound_volume" exposed on its master level,
// and two groups under it: "Music" (its level exposed as "music_duck", which the music director
// lowers while effects sound) and "Effects". Give it to the sound manager (SoundManager::mainMixer)
// and the sound switch silences the music with the effects: the music object outlives every scene,
// so it cannot take a mixer a scene makes.
std::shared_ptr<engine::AudioMixer> GameMixer();

}  // namespace spinward
