#pragma once
// One reward a key chest can hold: a data file under "Rewards", one per reward, named by its file.
// Two of them are the skin templates "Rewards/ring" (kind RING) and "Rewards/prop" (kind PROP): the
// chest panel loads one, writes the skin on offer into `skin` and `icon`, and deals it; every other
// file of the folder is a coin reward (kind COIN) and is dealt as it stands.
//
// File format (unknown fields are refused):
//   { "rtype": "COIN", "amount": 150, "icon": "coin_pile" }
//   { "rtype": "RING", "icon": "ring_1", "skin": "" }
// "rtype" is required; "amount" defaults to 1 (at least 1, at most kMaxAmount); "icon" names a
// generated picture: "coin" for a coin reward (the default), a skin's icon name for a skin reward
// (see SkinIcons.h); "skin" names an entry of the skin's catalogue folder and only a skin reward may
// carry one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"
#include "game/screens/RewardType.h"
#include "game/shop/ShopItemData.h"

namespace engine {
class AssetReader;
}

namespace spinward {

struct RewardItemData {
  static constexpr int kMaxAmount = 100000;

  std::string icon;  // the name of the generated picture shown in the opened chest
  int amount = 1;    // coins of a COIN reward; shown on the chest from 2 up
  RewardType rtype = RewardType::COIN;
  std::string skin;  // RING and PROP: the entry's name in "Skins/Rings" or "Skins/Pipes"

  // Set by the loader: the file's name ("ring", "prop", "coins_100").
  std::string name;

  const std::string& Icon() const { return icon; }
  void SetIcon(std::string value) { icon = std::move(value); }
};

void Decode(const engine::AssetReader& reader, RewardItemData& out);

// The picture of a reward's `icon`: the coin for a coin reward, the skin's picture for a skin.
engine::SpritePtr RewardIcon(const RewardItemData& item);

namespace rewards {

inline constexpr std::string_view kFolder = "Rewards";
inline constexpr std::string_view kRingTemplate = "Rewards/ring";
inline constexpr std::string_view kPropTemplate = "Rewards/prop";
inline constexpr std::string_view kCoinIcon = "coin";

// The definition at `path`, or nothing (and the reason in the log).
std::optional<RewardItemData> Load(std::string_view path);
// Every definition of "Rewards" that loads, in listing order (file names in byte order); each
// broken file is logged (at every call) and left out. The folder is read once and again only when
// one of its files was added, removed or written, or the assets folder changed; the reference
// points into that read: use it within the call, and copy what is kept.
const std::vector<RewardItemData>& Folder();
// The definition at `path` ("Rewards/ring") from that read, or null (and the reason in the log).
const RewardItemData* FromFolder(std::string_view path);
// A copy of Folder().
std::vector<RewardItemData> LoadFolder();

// Appends the skins of a catalogue folder that are still locked, in listing order: what the chests
// and the prop box can award (pointers into the catalogue's read, for the call that got them).
void LockedSkins(std::string_view folder, std::vector<const ShopItemData*>& out);

// Every broken rule of the reward files, one message each naming the file and the field: decoding
// errors, the two templates missing or of the wrong kind, fewer coin rewards than `chests` (the
// deal fills every chest from them when no skin is on offer). Logs nothing.
std::vector<std::string> CheckFolder(int chests);

}  // namespace rewards
}  // namespace spinward
