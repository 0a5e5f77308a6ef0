/*
 * Maps reward kinds to their names and back; decoding compares against the same name function, so
 * both directions share one spelling.
 */
#include "game/screens/RewardType.h"

#include "engine/assets/AssetReader.h"

namespace spinward {

std::string_view RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::COIN: return "COIN";
    case RewardType::RING: return "RING";
    case RewardType::PROP: return "PROP";
  }
  // Reached by a value outside the enumerators, such as a cast 3.
  return "?";
}

void Decode(const engine::AssetReader& reader, RewardType& out) {
  for (RewardType type : {RewardType::COIN, RewardType::RING, RewardType::PROP}) {
    if (reader.Json() == RewardTypeName(type)) {
      out = type;
      return;
    }
  }
  // No exact match, as with "coin": out has not been written here.
  reader.Fail("expected \"COIN\", \"RING\" or \"PROP\", got " + reader.Json().dump());
}

}  // namespace spinward
