#pragma once
// The skin catalogue: the entries of "Skins/Pipes" and "Skins/Rings", loaded one by name or all of
// a folder in listing order (file names in byte order, so "pipe_0_random" lists first).
//
// Every load checks the entry against the catalogue's rules and logs each broken one with the file
// and the field: a template name that no template carries, a ring entry without a model or without
// "ring" in its name, a pipe entry with "ring" in its name. A broken file is left out; an entry whose
// template names are partly unknown keeps the templates that exist.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shop/ShopItemData.h"

namespace spinward::catalogue {

inline constexpr std::string_view kPipesFolder = "Skins/Pipes";
inline constexpr std::string_view kRingsFolder = "Skins/Rings";
// Selecting one of these asks for a random owned skin of its kind at every scene load.
inline constexpr std::string_view kRandomPipe = "pipe_0_random";
inline constexpr std::string_view kRandomRing = "ring_0_random";

// A folder is read once and read again only when its files may have changed (another assets
// folder, a template registered, a file added, removed or written), so the screens that show skins
// at every showing parse nothing. The references and pointers below point into that read: use
// them within the call that got them (a later call may read the folder again), and copy what is
// kept.

// The entry "<folder>/<name>", or null (and the reason in the log).
const ShopItemData* Entry(std::string_view folder, std::string_view name);
// The same from the folder's read, logging nothing: null also for a broken file.
const ShopItemData* EntryAsRead(std::string_view folder, std::string_view name);
// Every entry of the folder that loads, in listing order (the broken ones logged).
const std::vector<ShopItemData>& Folder(std::string_view folder);
// Appends the entries not owned that cost at most `price`, in listing order.
void Locked(std::string_view folder, int price, std::vector<const ShopItemData*>& out);

// Copies of the same.
std::optional<ShopItemData> LoadEntry(std::string_view folder, std::string_view name);
std::vector<ShopItemData> LoadFolder(std::string_view folder);
// Those of them that are owned, in listing order.
std::vector<ShopItemData> LoadUnlocked(std::string_view folder);
// Those not owned that cost at most `price`, in listing order.
std::vector<ShopItemData> LoadLocked(std::string_view folder, int price);

// The name of the selected skin of a folder, stored under `key` (read with `defaultName`). A stored
// name that no file of the folder has (removed in an update, edited by hand, empty, with path
// characters, not a text at all) falls back to the first owned skin of the folder other than its
// random entry, then to `defaultName`; the fallback is logged once and stored in its place.
std::string SelectedName(std::string_view folder, std::string_view key, std::string_view defaultName);

// Every broken rule of the folder's entries, one message each ("<file>: field '<f>': ..."); empty
// when the folder is sound. Logs nothing.
std::vector<std::string> CheckFolder(std::string_view folder);

}  // namespace spinward::catalogue
