#pragma once
// What the settings store holds under a key: the game's two types, or a value of a type the game
// never writes (REAL, BLOB, an integer beyond 32 bits, put there by hand), which every read answers
// with its default.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

struct ForeignValue {
  bool operator==(const ForeignValue&) const = default;
};

using SettingsValue = std::variant<int32_t, std::string, ForeignValue>;
using SettingsRows = std::map<std::string, SettingsValue, std::less<>>;

}  // namespace platform
