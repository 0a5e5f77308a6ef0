#pragma once
// What a key chest holds: coins, a cutter ring skin ("Skins/Rings") or a pipe skin ("Skins/Pipes").

#include <string_view>

namespace engine {
class AssetReader;
}

namespace spinward {

enum class RewardType : int {
  COIN = 0,
  RING = 1,
  PROP = 2,
};

// "COIN", "RING" or "PROP"; the data files write the kind by name.
std::string_view RewardTypeName(RewardType type);
// Reads one of the names above; anything else is reported with the file and the field.
void Decode(const engine::AssetReader& reader, RewardType& out);

}  // namespace spinward
