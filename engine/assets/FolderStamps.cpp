/*
 * Remembers the modification times and sizes of a folder and its added files, so Fresh can detect
 * changes without reading them.
 */
#include "engine/assets/FolderStamps.h"

#include <sys/stat.h>

#include <filesystem>

namespace engine {

FolderStamps::Stamp FolderStamps::Of(const std::string& path) {
  struct stat status {};
  // A failed stat yields the default stamp, so a file that vanishes later compares as changed.
  if (::stat(path.c_str(), &status) != 0) return {};
  return {static_cast<long long>(status.st_mtim.tv_sec), static_cast<long long>(status.st_mtim.tv_nsec),
          static_cast<long long>(status.st_size)};
}

void FolderStamps::Begin(std::string_view folder) {
  taken_ = true;
  root_ = Assets::Root().native();
  directory_ = (Assets::Root() / std::filesystem::path(folder)).string();
  directoryStamp_ = Of(directory_);
  files_.clear();
  stamps_.clear();
}

void FolderStamps::Add(const AssetEntry& file) {
  files_.push_back((Assets::Root() / std::filesystem::path(file.path + ".json")).string());
  stamps_.push_back(Of(files_.back()));
}

bool FolderStamps::Fresh() const {
  // Stored paths keep the old root and could still match after SetRoot.
  if (!taken_ || root_ != Assets::Root().native()) return false;
  // Editing a file in place leaves the folder's time alone, hence the loop below.
  if (!(Of(directory_) == directoryStamp_)) return false;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (!(Of(files_[i]) == stamps_[i])) return false;
  }
  return true;
}

}  // namespace engine
