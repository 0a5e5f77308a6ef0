#pragma once
// What a folder of data files looked like when it was read: the assets root, the folder's own stamp
// (it changes when a file is added, removed or renamed) and each listed file's (written, or
// replaced). A read kept beside its stamps is used again while Fresh() holds, so a file edited
// while the game runs is read again at its next use, and an unchanged folder is parsed once.
// Checking costs one stat a file and allocates nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"

namespace engine {

class FolderStamps {
 public:
  // Stamps `folder` (an asset folder) as it is now, before it is listed, and then each file of its
  // listing before it is read: a change made while the folder is read shows at the next check.
  void Begin(std::string_view folder);
  void Add(const AssetEntry& file);
  // True while the root, the folder and every listed file are as they were stamped.
  bool Fresh() const;

 private:
  struct Stamp {
    long long seconds = -1;
    long long nanoseconds = 0;
    long long size = -1;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp Of(const std::string& path);

  bool taken_ = false;
  std::string root_;
  std::string directory_;
  Stamp directoryStamp_;
  std::vector<std::string> files_;
  std::vector<Stamp> stamps_;
};

}  // namespace engine
