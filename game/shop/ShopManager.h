#pragma once
// The shop screen: a scrolling list with one cell per catalogue entry of one kind, the frame that
// marks the selected cell, and the banner advert while the screen is open.
//
// The shop's object starts inactive. A menu control sets the kind and opens it (SetRingActive,
// SetPipeActive); the first activation then builds the list for that kind, once per scene life:
// later activations only toggle the banner. So a screen that should show the other kind needs the
// next scene life, and the gameplay scene closes the shop by reloading itself (which also puts a
// newly chosen pipe skin on the track).
//
// Building, in listing order: one copy of `itemPrefab` under `contentTransform` per entry, its
// type set, the entry shown; the cell of the stored selection (default: the first entry listed)
// is selected, which writes the same selection back and moves `selector` onto it.

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/Singleton.h"
#include "game/shop/ShopType.h"

namespace engine {
class Label;
class SceneObject;
class UiRect;
}  // namespace engine

namespace spinward {

class ShopManager : public Singleton<ShopManager> {
  ENGINE_COMPONENT(ShopManager)

 public:
  static constexpr std::string_view kRingTitle = "shop.select_ring";  // text keys
  static constexpr std::string_view kPipeTitle = "shop.select_pipe";

  // Configured with the scene.
  std::shared_ptr<const engine::Template> itemPrefab;  // the cell; carries a ShopItem
  engine::Ref<engine::SceneObject> contentTransform;   // the scrolling list's content
  engine::Ref<engine::UiRect> selector;                // the frame on the selected cell
  engine::Ref<engine::Label> title;

 private:
  ShopType shopType = ShopType::PIPE;

 public:
  ShopType Type() const { return shopType; }

  // Bound to the menu's shop controls: set the kind, then open the shop.
  void SetPipeActive();
  void SetRingActive();
  // Puts the selector on a cell: centred on it, at its own size.
  void Select(engine::SceneObject& target);

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace spinward
