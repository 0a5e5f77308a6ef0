#pragma once
// Data assets: JSON files under the assets directory, loaded by path without the extension
// ("Skins/Pipes/pipe_1" is <root>/Skins/Pipes/pipe_1.json) or all at once from a folder. A folder
// lists its own .json files (not its subfolders', nor hidden ones) by file name in byte order, so
// "pipe_0_random" comes before "pipe_1". An asset's name is its file name without ".json".
//
// Paths come from data and tools, so they are checked: relative, '/'-separated, no "." or ".."
// parts; nothing outside the root is ever opened. Nothing is cached here: each load reads the file
// (the game keeps what it reads again and again, see engine/assets/FolderStamps.h).
//
//   auto item = engine::Assets::Load<ShopItemData>("Skins/Pipes/pipe_1");
//   if (!item) engine::Log::Error(item.Error());
//   auto pipes = engine::Assets::LoadAll<ShopItemData>("Skins/Pipes");
//   for (const std::string& error : pipes.errors) engine::Log::Error(error);

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "engine/assets/AssetResult.h"

namespace engine {

struct AssetEntry {
  std::string name;  // "pipe_1"
  std::string path;  // "Skins/Pipes/pipe_1", what Load takes
};

struct AssetDocument {
  std::string file;  // "Skins/Pipes/pipe_1.json", as messages name it
  std::string name;
  nlohmann::json json;
  // Numbers no double can hold ("1e400"), one message each with the field; they read as null.
  // Decoding the document reports them first and says nothing more about those fields.
  std::vector<std::string> numberProblems;
  std::vector<std::string> numberProblemFields;
};

template <class T>
struct NamedAsset {
  std::string name;
  std::string path;
  T value;
};

// Every good asset of a folder in listing order, and a message for each one that failed (a bad file
// is left out, so one broken record does not take the others with it).
template <class T>
struct AssetList {
  std::vector<NamedAsset<T>> items;
  std::vector<std::string> errors;
  bool Ok() const { return errors.empty(); }
};

class Assets {
 public:
  // The largest data file the game ships is a few kilobytes; a larger file is refused unread.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // The assets directory. The program passes the installed one (or --assets DIR) at start; until
  // then it is "assets" under the working directory.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // Empty when `path` may be used, else why not. `folder` allows the empty path (the root itself).
  static std::string CheckPath(std::string_view path, bool folder = false);

  static AssetResult<std::vector<AssetEntry>> List(std::string_view folder);
  // The parsed file; malformed JSON is reported with its line and column.
  static AssetResult<AssetDocument> LoadDocument(std::string_view path);
  // How many files LoadDocument has opened and read in this process (the tests of reads kept).
  static unsigned long long DocumentsRead();

  template <class T>
  static AssetResult<T> Load(std::string_view path);
  template <class T>
  static AssetList<T> LoadAll(std::string_view folder);

  // Decodes an already parsed document; `file` names it in messages.
  template <class T>
  static AssetResult<T> Decode(const nlohmann::json& json, const std::string& file);
  // The same for a loaded document, with the problems its parse found.
  template <class T>
  static AssetResult<T> Decode(const AssetDocument& document);
};

template <class T>
AssetResult<T> Assets::Decode(const AssetDocument& document) {
  T value{};
  std::vector<std::string> errors =
      DecodeInto(document.json,
                 DecodeErrors{document.file, document.numberProblems, document.numberProblemFields}, value);
  if (!errors.empty())
    return AssetResult<T>::Failure(DecodeErrors{document.file, std::move(errors), {}}.Joined());
  return AssetResult<T>::Success(std::move(value));
}

template <class T>
AssetResult<T> Assets::Decode(const nlohmann::json& json, const std::string& file) {
  AssetDocument document;
  document.file = file;
  document.json = json;
  return Decode<T>(document);
}

template <class T>
AssetResult<T> Assets::Load(std::string_view path) {
  AssetResult<AssetDocument> document = LoadDocument(path);
  if (!document) return AssetResult<T>::Failure(document.Error());
  return Decode<T>(*document);
}

template <class T>
AssetList<T> Assets::LoadAll(std::string_view folder) {
  AssetList<T> list;
  AssetResult<std::vector<AssetEntry>> entries = List(folder);
  if (!entries) {
    list.errors.push_back(entries.Error());
    return list;
  }
  for (const AssetEntry& entry : *entries) {
    AssetResult<T> loaded = Load<T>(entry.path);
    if (loaded) {
      list.items.push_back({entry.name, entry.path, std::move(*loaded)});
    } else {
      list.errors.push_back(loaded.Error());
    }
  }
  return list;
}

// Hands a load error to `errors` when the caller collects them (the data check), else to the log.
void ReportAssetError(const std::string& error, std::vector<std::string>* errors);

}  // namespace engine
