/*
 * Turns the reward files into RewardItemData and checks them against the rules of the deal. The
 * file-local Load decodes one file and gathers its error; rewards::Load, the cached Read and
 * CheckFolder all go through it. Folder, FromFolder and LoadFolder serve from the cached read and
 * log its errors at each use, while CheckFolder reads the files afresh and hands its messages back
 * to the caller.
 */
#include "game/screens/RewardItemData.h"

#include <limits>

#include "engine/assets/Assets.h"
#include "engine/assets/FolderStamps.h"
#include "engine/core/Log.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinIcons.h"

namespace spinward {
namespace {

// Pairs a template's path with the kind its file must have; CheckFolder tests the files against
// this table.
struct Template {
  std::string_view path;
  RewardType rtype;
};
constexpr Template kTemplates[] = {{rewards::kRingTemplate, RewardType::RING},
                                   {rewards::kPropTemplate, RewardType::PROP}};

// A failure adds its message to `errors` and gives nothing, so the caller decides whether to log
// it. The name is filled in here because Decode does not set it.
std::optional<RewardItemData> Load(const std::string& name, const std::string& path,
                                   std::vector<std::string>& errors) {
  engine::AssetResult<RewardItemData> loaded = engine::Assets::Load<RewardItemData>(path);
  if (!loaded) {
    errors.push_back(loaded.Error());
    return std::nullopt;
  }
  loaded->name = name;
  return std::move(*loaded);
}

std::string NameOf(std::string_view path) {
  // "Rewards/ring" gives "ring". Without a slash rfind returns npos, and npos + 1 wraps to 0, so
  // the whole path is the name.
  return std::string(path.substr(path.rfind('/') + 1));
}

}  // namespace

void Decode(const engine::AssetReader& reader, RewardItemData& out) {
  reader.RejectUnknownFields({"icon", "amount", "rtype", "skin"});
  // Has to be read before the icon, whose default depends on the kind: "coin" for COIN, empty for
  // a skin reward.
  reader.Field("rtype", out.rtype);
  reader.Optional("amount", out.amount, 1);
  reader.Optional("icon", out.icon, std::string(out.rtype == RewardType::COIN ? rewards::kCoinIcon : ""));
  reader.Optional("skin", out.skin, std::string());
  if (out.amount < 1 || out.amount > RewardItemData::kMaxAmount) {
    reader.FailField("amount", "must be from 1 to " + std::to_string(RewardItemData::kMaxAmount) + ", got " +
                                   std::to_string(out.amount));
  }
  if (out.rtype == RewardType::COIN && !out.skin.empty()) {
    reader.FailField("skin", "only a skin reward (RING or PROP) names a skin; this one is COIN");
  }
  // RewardIcon draws the coin for a COIN reward without looking at `icon`, so any other name would
  // be silently ignored if it were accepted here.
  if (out.rtype == RewardType::COIN && out.icon != rewards::kCoinIcon) {
    reader.FailField(
        "icon", "a coin reward shows \"" + std::string(rewards::kCoinIcon) + "\", got \"" + out.icon + "\"");
  }
}

engine::SpritePtr RewardIcon(const RewardItemData& item) {
  if (item.rtype == RewardType::COIN) return engine::sprites::Coin();
  return SkinIcon(item.icon);
}

namespace rewards {

std::optional<RewardItemData> Load(std::string_view path) {
  std::vector<std::string> errors;
  std::optional<RewardItemData> item = spinward::Load(NameOf(path), std::string(path), errors);
  for (const std::string& error : errors) engine::Log::Error(error);
  return item;
}

namespace {

// The folder as last read, with the messages of its broken files (logged again at each use, as a
// new read would). Every reward panel deals from it, so it is read again only when a file of it
// was added, removed or written since, or the assets folder changed.
struct FolderRead {
  engine::FolderStamps stamps;
  std::vector<RewardItemData> items;
  std::vector<std::string> errors;
};

// Hands out the same static object every time and refills it in place when the stamps are stale.
// Pointers and references into `items` therefore last only until the next read that finds a
// change.
const FolderRead& Read() {
  static FolderRead read;
  if (read.stamps.Fresh()) return read;
  read = {};
  read.stamps.Begin(kFolder);
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(kFolder);
  if (!listing) {
    read.errors.push_back(listing.Error());
    return read;
  }
  for (const engine::AssetEntry& entry : *listing) {
    // Stamped before loading and whatever the outcome, so a broken file is watched too and
    // repairing it leads to a new read.
    read.stamps.Add(entry);
    if (auto item = spinward::Load(entry.name, entry.path, read.errors))
      read.items.push_back(std::move(*item));
  }
  return read;
}

}  // namespace

const std::vector<RewardItemData>& Folder() {
  const FolderRead& read = Read();
  for (const std::string& error : read.errors) engine::Log::Error(error);
  return read.items;
}

const RewardItemData* FromFolder(std::string_view path) {
  for (const RewardItemData& item : Folder()) {
    // Compares without building a joined string: "Rewards/ring" has 12 characters, 7 for the
    // folder, 1 for the slash and 4 for the name. The length test comes first because it keeps the
    // index of the slash in range and stops a name from matching just the tail of a longer one.
    if (path.size() == kFolder.size() + 1 + item.name.size() && path.starts_with(kFolder) &&
        path[kFolder.size()] == '/' && path.ends_with(item.name))
      return &item;
  }
  engine::Log::Error(std::string(path) + ".json: no reward of that name loads from " + std::string(kFolder));
  return nullptr;
}

std::vector<RewardItemData> LoadFolder() {
  return Folder();
}

void LockedSkins(std::string_view folder, std::vector<const ShopItemData*>& out) {
  catalogue::Locked(folder, std::numeric_limits<int>::max(), out);
}

// Works through the listing once for decoding errors, wrong template kinds and the number of coin
// rewards, then looks for absent templates. A folder that cannot be listed gives that single
// message, since nothing else can be checked.
std::vector<std::string> CheckFolder(int chests) {
  std::vector<std::string> errors;
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(kFolder);
  if (!listing) return {listing.Error()};
  int coins = 0;
  bool broken = false;
  for (const engine::AssetEntry& entry : *listing) {
    std::optional<RewardItemData> item = spinward::Load(entry.name, entry.path, errors);
    if (!item) {
      broken = true;
      continue;
    }
    if (item->rtype == RewardType::COIN) ++coins;
    for (const Template& skinTemplate : kTemplates) {
      if (entry.path == skinTemplate.path && item->rtype != skinTemplate.rtype) {
        errors.push_back(entry.path + ".json: field 'rtype': the skin template must be " +
                         std::string(RewardTypeName(skinTemplate.rtype)) + ", got " +
                         std::string(RewardTypeName(item->rtype)));
      }
    }
  }
  for (const Template& skinTemplate : kTemplates) {
    bool found = false;
    // Searches the listing and not the loaded items, so a template that exists but does not decode
    // is reported for its decoding error and not as missing too.
    for (const engine::AssetEntry& entry : *listing) found = found || entry.path == skinTemplate.path;
    if (!found) {
      errors.push_back(std::string(skinTemplate.path) + ".json: missing: the skin template of kind " +
                       std::string(RewardTypeName(skinTemplate.rtype)) + " that the chests deal skins with");
    }
  }
  // A broken file may be one of the coin rewards: count only once every file reads.
  if (!broken && coins < chests) {
    // For 9 chests, 8 coin rewards give this message and 9 do not; the templates are never counted
    // unless their kind is wrongly COIN.
    errors.push_back(std::string(kFolder) + ": holds " + std::to_string(coins) +
                     " coin rewards (rtype COIN) for " + std::to_string(chests) +
                     " chests; a deal without a skin fills every chest with one");
  }
  return errors;
}

}  // namespace rewards
}  // namespace spinward
