#include "game/shop/SkinCatalogue.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace spinward::catalogue {
namespace {

bool IsRingFolder(std::string_view folder) {
  return folder == kRingsFolder;
}

// Resolves the template names and checks the kind rules; appends one message per broken rule.
void Finish(std::string_view folder, const std::string& file, ShopItemData& entry,
            std::vector<std::string>& errors) {
  entry.pipePrefabs.clear();
  for (std::size_t i = 0; i < entry.pipePrefabNames.size(); ++i) {
    const std::string& prefabName = entry.pipePrefabNames[i];
    const std::string field = file + ": field 'pipePrefabs[" + std::to_string(i) + "]': ";
    const bool ring = IsRingFolder(folder);
    TemplatePtr prefab = PrefabLibrary::Find(prefabName);
    if (!prefab) {
      errors.push_back(field + "no template is named '" + prefabName + "'");
    } else if (PrefabLibrary::KindOf(prefabName) != (ring ? PrefabKind::Cutter : PrefabKind::Prop)) {
      errors.push_back(
          field + "'" + prefabName + "' is not a " + (ring ? "cutter" : "prop") + ": a " +
          (ring ? "ring skin names the cutter's models" : "pipe skin names the props of its rings"));
    } else {
      entry.pipePrefabs.push_back(std::move(prefab));
    }
  }
  const bool namedRing = entry.name.find("ring") != std::string::npos;
  if (IsRingFolder(folder)) {
    if (!namedRing) errors.push_back(file + ": the name of a ring skin must contain \"ring\"");
  } else if (folder == kPipesFolder && namedRing) {
    errors.push_back(file + ": the name of a pipe skin must not contain \"ring\"");
  }
}

std::optional<ShopItemData> Load(std::string_view folder, const std::string& name, const std::string& path,
                                 std::vector<std::string>& errors) {
  engine::AssetResult<engine::AssetDocument> document = engine::Assets::LoadDocument(path);
  if (!document) {
    errors.push_back(document.Error());
    return std::nullopt;
  }
  engine::AssetResult<ShopItemData> decoded = engine::Assets::Decode<ShopItemData>(*document);
  if (!decoded) {
    errors.push_back(decoded.Error());
    return std::nullopt;
  }
  ShopItemData entry = std::move(*decoded);
  entry.name = name;
  Finish(folder, document->file, entry, errors);
  return entry;
}

void LogAll(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) engine::Log::Error(error);
}

}  // namespace

std::optional<ShopItemData> LoadEntry(std::string_view folder, std::string_view name) {
  std::vector<std::string> errors;
  std::optional<ShopItemData> entry =
      Load(folder, std::string(name), std::string(folder) + "/" + std::string(name), errors);
  LogAll(errors);
  return entry;
}

std::vector<ShopItemData> LoadFolder(std::string_view folder) {
  std::vector<std::string> errors;
  std::vector<ShopItemData> entries;
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(folder);
  if (!listing) {
    engine::Log::Error(listing.Error());
    return entries;
  }
  for (const engine::AssetEntry& asset : *listing) {
    if (auto entry = Load(folder, asset.name, asset.path, errors)) entries.push_back(std::move(*entry));
  }
  LogAll(errors);
  return entries;
}

std::vector<ShopItemData> LoadUnlocked(std::string_view folder) {
  std::vector<ShopItemData> kept;
  for (ShopItemData& entry : LoadFolder(folder)) {
    if (entry.IsUnlocked()) kept.push_back(std::move(entry));
  }
  return kept;
}

std::string SelectedName(std::string_view folder, std::string_view key, std::string_view defaultName) {
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  const std::string selected = store.GetString(key, defaultName);
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(folder);
  if (!listing) return selected;  // no folder: the loaders say so
  auto shipped = [&](std::string_view name) {
    return std::any_of(listing->begin(), listing->end(),
                       [&](const engine::AssetEntry& entry) { return entry.name == name; });
  };
  // A name is one of the folder's own files, never a path into it or out of it.
  const bool readable = !store.HasKey(key) || store.HasString(key);
  if (readable && shipped(selected)) return selected;
  const std::string_view random = IsRingFolder(folder) ? kRandomRing : kRandomPipe;
  std::string fallback;
  for (const ShopItemData& entry : LoadUnlocked(folder)) {
    if (entry.name != random) {
      fallback = entry.name;
      break;
    }
  }
  if (fallback.empty() && shipped(defaultName)) fallback = std::string(defaultName);
  if (fallback.empty()) return selected;  // nothing to fall back to; the loaders report it
  engine::Log::Warning("skins: \"" + std::string(key) + "\" held " + store.Describe(key) +
                       ", which no skin in " + std::string(folder) + " is; it is now '" + fallback + "'");
  store.SetString(key, fallback);
  return fallback;
}

std::vector<std::string> CheckFolder(std::string_view folder) {
  std::vector<std::string> errors;
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(folder);
  if (!listing) return {listing.Error()};
  if (listing->empty())
    return {std::string(folder) + ": the folder holds no skin; the game needs at least one"};
  for (const engine::AssetEntry& asset : *listing) Load(folder, asset.name, asset.path, errors);
  return errors;
}

}  // namespace spinward::catalogue
