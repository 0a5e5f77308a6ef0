#pragma once
// The two kinds of skin a shop cell sells and selects, and where each kind's selection is stored.

#include <string_view>

#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsKeys.h"

namespace spinward {

enum class ShopType : int {
  PIPE = 0,  // pipe skins: "Skins/Pipes", selection under "skin_selected"
  RING = 1,  // ring skins: "Skins/Rings", selection under "ring_selected"
};

// The stored setting a cell of this type writes its entry's name to.
constexpr std::string_view SelectedKey(ShopType type) {
  return type == ShopType::RING ? platform::settings_keys::kRingSelected
                                : platform::settings_keys::kSkinSelected;
}

// The catalogue folder of this type's entries.
constexpr std::string_view CatalogueFolder(ShopType type) {
  return type == ShopType::RING ? catalogue::kRingsFolder : catalogue::kPipesFolder;
}

// The kind of an entry, told by its name alone: every ring entry's name contains "ring".
constexpr ShopType TypeOfEntry(std::string_view entryName) {
  return entryName.find("ring") != std::string_view::npos ? ShopType::RING : ShopType::PIPE;
}

}  // namespace spinward
