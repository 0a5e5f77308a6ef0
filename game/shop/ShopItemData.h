#pragma once
// One skin of the catalogue: a pipe skin (the props of the track's rings) or a ring skin (the
// cutter's model). Entries are data files under "Skins/Pipes" and "Skins/Rings", one per skin,
// identified by the file's name; every ring entry's name contains "ring" and no pipe entry's does,
// which is how the game-over screen and the prop box tell the two kinds apart.
//
// File format (every field but "pipePrefabs" optional, defaults as below; no other field):
//   { "price": 300, "icon": "pipe_2", "isPreunlocked": false, "bgColor": [1, 0.8, 0.6, 1],
//     "pipePrefabs": ["prop_cube", "prop_gem"] }
// "pipePrefabs" names from 1 to 32 templates of the PrefabLibrary: props ("prop_...") for a pipe
// skin, cutters ("cutter_...") for a ring skin. "icon" is a relative name, no ".." nor a leading '/'.
//
// The owned flag lives in the stored settings under "<name>_unlocked" (1 is owned, anything else
// is not); a pre-unlocked entry is owned whatever is stored.

#include <string>
#include <vector>

#include "engine/assets/AssetReader.h"
#include "engine/core/Math.h"
#include "game/shop/PrefabLibrary.h"

namespace spinward {

inline constexpr std::size_t kMaxSkinPrefabs = 32;

struct ShopItemData {
  int price = 0;
  std::string icon;  // the name of the generated picture shown in cells and chests
  bool isPreunlocked = false;
  engine::vec4 bgColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<TemplatePtr> pipePrefabs;

  // Set by the loader: the entry's name (its file name) and the template names as written.
  std::string name;
  std::vector<std::string> pipePrefabNames;

  int Price() const { return price; }
  const std::string& Icon() const { return icon; }
  const std::vector<TemplatePtr>& PipePrefabs() const { return pipePrefabs; }
  // One of the templates, drawn anew at every read; null (and an error in the log) when the entry
  // lists none, which the data check reports for every ring entry.
  TemplatePtr PipePrefab() const;

  bool IsUnlocked() const;
  void SetIsUnlocked(bool unlocked) const;
};

// Reads the fields of a skin file; the template names stay unresolved (see SkinCatalogue).
void Decode(const engine::AssetReader& reader, ShopItemData& out);

}  // namespace spinward
