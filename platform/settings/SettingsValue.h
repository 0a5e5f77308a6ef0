#pragma once
// What the settings store holds under a key: the game's two types, or a value of a type the game
// never writes (REAL, BLOB, NULL, an integer beyond 32 bits, put there by hand or by another tool).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

struct ForeignValue {
  std::string shown;              // what it is, for messages: "the real number 2.5", "NULL"
  std::optional<int64_t> number;  // the whole number it holds exactly, if any (9000000000, 500.0)
  bool operator==(const ForeignValue&) const = default;
};

using SettingsValue = std::variant<int32_t, std::string, ForeignValue>;
using SettingsRows = std::map<std::string, SettingsValue, std::less<>>;

// The whole number a value holds exactly: an integer of any width, a real such as 500.0, or a text
// that is nothing but a decimal integer ("500", "-3"; not " 500", "5e2" or "500.5").
std::optional<int64_t> ExactNumber(const SettingsValue& value);
// For messages: "the integer 5", "the text 'abc'", "a text of 20971520 bytes starting 'aaaa…'".
std::string DescribeValue(const SettingsValue& value);

}  // namespace platform
