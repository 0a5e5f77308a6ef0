#include "game/shop/SkinCatalogue.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/FolderStamps.h"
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

// A folder as last read: its listing, the entries that loaded, and the messages the loads gave
// (logged again at each use, as a new read would). Screens ask for the skins at every showing, so
// a read is kept while it can be: the same assets folder, the same templates, no file of the
// folder added, removed or written since.
struct FolderRead {
  std::string folder;
  unsigned long long prefabs = 0;
  engine::FolderStamps stamps;
  bool listed = false;
  std::string listError;
  std::vector<engine::AssetEntry> listing;
  std::vector<ShopItemData> entries;
  std::vector<std::vector<std::string>> entryErrors;  // of each entry that loaded
  std::vector<std::string> errors;
};

bool Fresh(const FolderRead& read) {
  return read.prefabs == PrefabLibrary::Generation() && read.stamps.Fresh();
}

const FolderRead& Read(std::string_view folder) {
  static std::deque<FolderRead> reads;  // a deque: a read handed out stays where it is
  auto known =
      std::find_if(reads.begin(), reads.end(), [&](const FolderRead& r) { return r.folder == folder; });
  if (known != reads.end() && Fresh(*known)) return *known;
  FolderRead read;
  read.folder = std::string(folder);
  read.prefabs = PrefabLibrary::Generation();
  read.stamps.Begin(folder);
  engine::AssetResult<std::vector<engine::AssetEntry>> listing = engine::Assets::List(folder);
  if (!listing) {
    read.listError = listing.Error();
  } else {
    read.listed = true;
    read.listing = *listing;
    for (const engine::AssetEntry& asset : read.listing) {
      read.stamps.Add(asset);
      std::vector<std::string> errors;
      if (auto entry = Load(folder, asset.name, asset.path, errors)) {
        read.entries.push_back(std::move(*entry));
        read.entryErrors.push_back(errors);
      }
      read.errors.insert(read.errors.end(), errors.begin(), errors.end());
    }
  }
  if (known != reads.end()) {
    *known = std::move(read);
    return *known;
  }
  reads.push_back(std::move(read));
  return reads.back();
}

// The entries of a folder that load, in listing order (the broken ones logged).
const std::vector<ShopItemData>& Entries(std::string_view folder) {
  const FolderRead& read = Read(folder);
  if (!read.listed) engine::Log::Error(read.listError);
  LogAll(read.errors);
  return read.entries;
}

}  // namespace

const ShopItemData* Entry(std::string_view folder, std::string_view name) {
  // A shipped entry that loads comes from the folder's read; for anything else the file is read
  // again, for the reason it gives.
  const FolderRead& read = Read(folder);
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    if (read.entries[i].name != name) continue;
    LogAll(read.entryErrors[i]);
    return &read.entries[i];
  }
  std::vector<std::string> errors;
  std::optional<ShopItemData> entry =
      Load(folder, std::string(name), std::string(folder) + "/" + std::string(name), errors);
  LogAll(errors);
  // Loaded now but not in the read: written since it was stamped. Read the folder again.
  if (entry) {
    const FolderRead& again = Read(folder);
    for (const ShopItemData& kept : again.entries) {
      if (kept.name == name) return &kept;
    }
  }
  return nullptr;
}

const ShopItemData* EntryAsRead(std::string_view folder, std::string_view name) {
  for (const ShopItemData& entry : Read(folder).entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::optional<ShopItemData> LoadEntry(std::string_view folder, std::string_view name) {
  const ShopItemData* entry = Entry(folder, name);
  return entry ? std::optional<ShopItemData>(*entry) : std::nullopt;
}

const std::vector<ShopItemData>& Folder(std::string_view folder) {
  return Entries(folder);
}

std::vector<ShopItemData> LoadFolder(std::string_view folder) {
  return Entries(folder);
}

void Locked(std::string_view folder, int price, std::vector<const ShopItemData*>& out) {
  for (const ShopItemData& entry : Entries(folder)) {
    if (!entry.IsUnlocked() && entry.price <= price) out.push_back(&entry);
  }
}

std::vector<ShopItemData> LoadUnlocked(std::string_view folder) {
  std::vector<ShopItemData> kept;
  for (const ShopItemData& entry : Entries(folder)) {
    if (entry.IsUnlocked()) kept.push_back(entry);
  }
  return kept;
}

std::vector<ShopItemData> LoadLocked(std::string_view folder, int price) {
  std::vector<ShopItemData> kept;
  for (const ShopItemData& entry : Entries(folder)) {
    if (!entry.IsUnlocked() && entry.price <= price) kept.push_back(entry);
  }
  return kept;
}

std::string SelectedName(std::string_view folder, std::string_view key, std::string_view defaultName) {
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  const std::string selected = store.GetString(key, defaultName);
  const FolderRead& read = Read(folder);
  if (!read.listed) return selected;  // no folder: the loaders say so
  auto shipped = [&](std::string_view name) {
    return std::any_of(read.listing.begin(), read.listing.end(),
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
