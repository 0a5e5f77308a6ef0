#pragma once
// One skin cell: shows a catalogue entry (icon, background colour, price, a lock while it is not
// owned), buys it with coins and selects it. The shop fills its list with these; the game-over
// screen's skin offer and the prop box show a single entry in one.
//
//   cell.shopType = TypeOfEntry(entry.name);  // the shop sets its own type on its cells
//   cell.SetItem(entry);                      // shows it
//   cell.HandleButtonPress();                 // the cell's button (bound by name): select if owned, else buy
//   cell.SetSelect();                         // stores the selection without touching the shop screen
//
// A purchase takes the price from the game manager's coins, unlocks the entry for good, selects
// it, and counts towards the interstitial advert shown after every second purchase of the run.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/shop/ShopItemData.h"
#include "game/shop/ShopType.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class ShopItem : public engine::Component {
  ENGINE_COMPONENT(ShopItem)

 public:
  // Configured with the cell's template.
  engine::Ref<engine::Label> priceText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::SceneObject> locker;  // the lock overlay, shown while the entry is locked
  engine::Ref<engine::Image> bg;            // tinted with the entry's bgColor
  engine::MaterialPtr unlockMat;            // given to the icon once the entry is owned

 private:
  std::optional<ShopItemData> item;

 public:
  ShopType shopType = ShopType::PIPE;

  // Purchases counted towards the next purchase interstitial; lives for the run of the program.
  static inline int unlockTimes = 0;
  static constexpr int kPurchasesPerInterstitial = 2;

  // The entry shown (empty until one is set).
  const std::optional<ShopItemData>& Item() const { return item; }
  // Shows an entry: price, icon, background colour, and the lock or the unlock material.
  void SetItem(const ShopItemData& entry);

  void HandleButtonPress();
  // Stores the selection, then marks this cell in the shop (through the shop's single instance).
  void Select();
  // Stores the selection only; a ring is put on the cutter at once, a pipe skin waits for the next
  // scene load.
  void SetSelect();

  engine::Method FindMethod(std::string_view name) const override;

  // TEST HOOK: unlockTimes lives for the program; tests reset it. The game never calls this.
  static void ResetStaticsForTests() { unlockTimes = 0; }

 private:
  void Buy();
};

}  // namespace spinward
