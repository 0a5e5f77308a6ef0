#include "engine/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::filesystem::path& RootPath() {
  static std::filesystem::path root = "assets";
  return root;
}

std::string Quoted(std::string_view path) {
  return "asset path '" + std::string(path) + "'";
}

// nlohmann's message without its own prefix and position, which we give as line and column.
std::string ParseReason(const std::string& what) {
  std::size_t column = what.find("column ");
  std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
  RootPath() = std::move(root);
}

const std::filesystem::path& Assets::Root() {
  return RootPath();
}

std::string Assets::CheckPath(std::string_view path, bool folder) {
  if (path.empty()) return folder ? std::string() : "an empty asset path names nothing";
  if (path.find('\0') != std::string_view::npos) return Quoted("...") + " holds a NUL character";
  if (path.front() == '/') {
    return Quoted(path) + " is absolute: give it relative to the assets folder, e.g. 'Skins/Pipes/pipe_1'";
  }
  if (path.find('\\') != std::string_view::npos)
    return Quoted(path) + " uses '\\': separate folders with '/'";
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = std::min(path.find('/', at), path.size());
    std::string_view part = path.substr(at, end - at);
    if (part == "..") return Quoted(path) + " leaves the assets folder: '..' is not allowed";
    if (part == ".") return Quoted(path) + " has a '.' part: write the path without it";
    if (part.empty()) return Quoted(path) + " has an empty part (a '//' or a '/' at the end)";
    at = end + 1;
  }
  return {};
}

AssetResult<std::vector<AssetEntry>> Assets::List(std::string_view folder) {
  if (std::string problem = CheckPath(folder, true); !problem.empty()) {
    return AssetResult<std::vector<AssetEntry>>::Failure(problem);
  }
  std::filesystem::path directory = Root() / std::filesystem::path(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) {
    return AssetResult<std::vector<AssetEntry>>::Failure(
        (folder.empty() ? std::string("the assets folder") : "asset folder '" + std::string(folder) + "'") +
        " does not exist in " + Root().string());
  }
  std::vector<AssetEntry> entries;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& file = it->path();
    std::string name = file.filename().string();
    // Hidden files are editors' and tools' leftovers, not data.
    if (name.front() == '.' || file.extension() != ".json" || !it->is_regular_file(ec)) continue;
    std::string stem = file.stem().string();
    entries.push_back({stem, folder.empty() ? stem : std::string(folder) + "/" + stem});
  }
  if (ec) {
    return AssetResult<std::vector<AssetEntry>>::Failure("asset folder '" + std::string(folder) +
                                                         "' cannot be listed: " + ec.message());
  }
  // std::string compares as unsigned bytes: "pipe_0_random" < "pipe_1" < "pipe_10" < "pipe_2".
  std::sort(entries.begin(), entries.end(),
            [](const AssetEntry& a, const AssetEntry& b) { return a.name < b.name; });
  return AssetResult<std::vector<AssetEntry>>::Success(std::move(entries));
}

AssetResult<AssetDocument> Assets::LoadDocument(std::string_view path) {
  if (std::string problem = CheckPath(path); !problem.empty())
    return AssetResult<AssetDocument>::Failure(problem);
  AssetDocument document;
  document.file = std::string(path) + ".json";
  document.name = std::filesystem::path(document.file).stem().string();
  std::filesystem::path file = Root() / std::filesystem::path(document.file);

  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    return AssetResult<AssetDocument>::Failure(document.file + ": no such asset in " + Root().string());
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in) return AssetResult<AssetDocument>::Failure(document.file + ": cannot be read");
  const std::string text = bytes.str();

  try {
    document.json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // `byte` is one past the character the parser stopped at.
    std::size_t stop = std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    std::size_t line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(stop), '\n'));
    std::size_t lineStart = text.rfind('\n', stop == 0 ? 0 : stop - 1);
    std::size_t column = lineStart == std::string::npos || stop == 0 ? stop + 1 : stop - lineStart;
    return AssetResult<AssetDocument>::Failure(document.file + ": line " + std::to_string(line) +
                                               ", column " + std::to_string(column) +
                                               ": malformed JSON: " + ParseReason(error.what()));
  }
  return AssetResult<AssetDocument>::Success(std::move(document));
}

void ReportAssetError(const std::string& error, std::vector<std::string>* errors) {
  if (errors) {
    errors->push_back(error);
  } else {
    Log::Error(error);
  }
}

}  // namespace engine
