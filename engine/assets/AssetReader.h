#pragma once
// Typed decoding of JSON data. Game code writes one decode function per record type, next to it:
//
//   struct ShopItemData { int price = 0; bool isVip = false; std::vector<int> levels; };
//   void Decode(const engine::AssetReader& r, ShopItemData& out) {
//     r.Field("price", out.price);              // required
//     r.Optional("isVip", out.isVip, false);    // absent or null: the fallback
//     r.Field("levels", out.levels);
//   }
//
// Fields may be bool, integers and floats (a value the type cannot hold is an error, never a
// wrapped or infinite number), std::string, std::vector, std::map with string keys, std::optional
// (absent or null reads as empty), glm vectors (arrays of numbers), or any type with its own Decode
// found next to it (records are JSON objects; an enum's Decode reads whatever it likes). Decoding
// goes on after an error, so one run reports every bad field:
//   "Levels/levels.json: field 'levels[3].obstacles[0].weight': expected a number, got a string"
//
// A record refuses the fields it does not know: after its Decode ran, every field of the object
// that the Decode never asked for (through Field, Optional, Has or Child) is reported, so a misspelt
// optional field cannot quietly become its fallback.
//
// Counts and sizes come with a sane range, so that no data file can make the game build a million
// props:
//   r.FieldIn("num", out.num, 1, 64);          // "must be from 1 to 64, got 100000"
//   r.Field("propParams", out.propParams) && r.CheckCount("propParams", out.propParams.size(), 3, 16);

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// Where decoding reports: the file being decoded and every problem found so far.
struct DecodeErrors {
  std::string file;  // as messages name it, e.g. "Skins/Pipes/pipe_1.json"
  std::vector<std::string> messages;
  // Fields already reported (a number the parser could not hold): further messages about them are
  // left out, so each bad value is named once.
  std::vector<std::string> settledPaths;
  bool Empty() const { return messages.empty(); }
  // Every message, one a line.
  std::string Joined() const;
};

// "a string", "an integer", "a decimal number", "an object", ...
std::string_view JsonTypeName(const nlohmann::json& value);

class AssetReader {
 public:
  AssetReader(const nlohmann::json& node, std::string path, DecodeErrors& errors)
      : node_(&node), path_(std::move(path)), errors_(&errors) {}

  // Each returns whether the value read without a problem.
  template <class T>
  bool Field(std::string_view name, T& out) const;
  // Absent or null: `out` becomes `fallback`. Present with the wrong type: an error, like Field.
  template <class T>
  bool Optional(std::string_view name, T& out, std::type_identity_t<T> fallback) const;
  // Field and Optional for a number with a sane range, both ends included; a value outside it is
  // reported with the range.
  template <class T>
  bool FieldIn(std::string_view name, T& out, std::type_identity_t<T> min, std::type_identity_t<T> max) const;
  template <class T>
  bool OptionalIn(std::string_view name, T& out, std::type_identity_t<T> fallback,
                  std::type_identity_t<T> min, std::type_identity_t<T> max) const;
  // Reports a field whose value (already read) lies outside [min, max].
  template <class T>
  bool CheckRange(std::string_view name, T value, std::type_identity_t<T> min,
                  std::type_identity_t<T> max) const;
  // Reports a list field whose number of entries lies outside [min, max].
  bool CheckCount(std::string_view name, std::size_t count, std::size_t min, std::size_t max) const;
  bool Has(std::string_view name) const;
  // Reports every field of this object not in `known`, at once (records do this by themselves after
  // their Decode; this is for a reader that decodes an object by hand).
  void RejectUnknownFields(std::initializer_list<std::string_view> known) const;
  // The reader of a field (which must exist: check Has first).
  AssetReader Child(std::string_view name) const;

  const nlohmann::json& Json() const { return *node_; }
  // The field path of this node ("levels[3].obstacles[0]"); empty at the top of the file.
  const std::string& Path() const { return path_; }
  const std::string& File() const { return errors_->file; }
  // Reports a problem with this node or one of its fields, for checks beyond types:
  //   if (out.price < 0) r.FailField("price", "must not be negative");
  void Fail(std::string_view message) const;
  void FailField(std::string_view name, std::string_view message) const;

  // Reads this node into `out`; what Field does once it found the field.
  template <class T>
  bool Read(T& out) const {
    const std::size_t before = errors_->messages.size();
    ReadValue(out);
    return errors_->messages.size() == before;
  }

 private:
  template <class T>
  void ReadValue(T& out) const;
  AssetReader At(std::string path, const nlohmann::json& node) const {
    return {node, std::move(path), *errors_};
  }
  // The fields a record's Decode asked for, to refuse the others once it returns.
  struct FieldUse {
    std::vector<std::string> asked;
    bool checked = false;  // RejectUnknownFields already did it
  };
  template <class T>
  void DecodeRecord(T& out) const;
  void RejectUnaskedFields(const FieldUse& use) const;
  void RangeFailed(std::string_view name, const std::string& value, const std::string& min,
                   const std::string& max) const;
  template <class T>
  static std::string Shown(T value) {
    if constexpr (std::is_integral_v<T>) {
      return std::to_string(value);
    } else {
      return FormatNumber(static_cast<double>(value));
    }
  }
  // A float field's value, or nothing (and a message) when T cannot hold it.
  template <class T>
  bool FloatFits(const nlohmann::json& j) const;
  static std::string FormatNumber(double value);
  std::string FieldPath(std::string_view name) const;
  bool Settled(const std::string& path) const;
  const nlohmann::json* Find(std::string_view name) const;
  void Expected(std::string_view what) const;
  bool ExpectObject() const;

  const nlohmann::json* node_;
  std::string path_;
  DecodeErrors* errors_;
  FieldUse* use_ = nullptr;  // set while a record's Decode runs
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t N, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<N, T, Q>> : std::true_type {};
}  // namespace detail

template <class T>
void AssetReader::ReadValue(T& out) const {
  const nlohmann::json& j = *node_;
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return Expected("a boolean (true or false)");
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_float()) {
      // A whole number too large for any integer reaches us as a decimal one.
      const double d = j.get<double>();
      if (std::isfinite(d) && std::trunc(d) == d &&
          (d < static_cast<double>(std::numeric_limits<T>::min()) ||
           d > static_cast<double>(std::numeric_limits<T>::max()))) {
        return Fail("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                    std::to_string(std::numeric_limits<T>::max()) + ", got " + j.dump());
      }
    }
    if (!j.is_number_integer()) return Expected("an integer");
    // Compare as the widest types so that 300 into a uint8_t or -1 into an unsigned is caught.
    bool fits = j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                    : std::in_range<T>(j.get<std::int64_t>());
    if (!fits) {
      return Fail("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                  std::to_string(std::numeric_limits<T>::max()) + ", got " + j.dump());
    }
    out = j.get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return Expected("a number");
    if (!FloatFits<T>(j)) return;
    out = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return Expected("a string");
    out = j.get<std::string>();
  } else if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename T::value_type value{};
      ReadValue(value);
      out = std::move(value);
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (!j.is_array()) return Expected("an array");
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) At(path_ + "[" + std::to_string(i) + "]", j[i]).Read(out[i]);
  } else if constexpr (detail::IsStringMap<T>::value) {
    if (!ExpectObject()) return;
    out.clear();
    for (const auto& [key, value] : j.items()) At(FieldPath(key), value).Read(out[key]);
  } else if constexpr (detail::IsGlmVec<T>::value) {
    constexpr std::size_t n = static_cast<std::size_t>(T::length());
    if (!j.is_array() || j.size() != n) return Expected("an array of " + std::to_string(n) + " numbers");
    for (std::size_t i = 0; i < n; ++i)
      At(path_ + "[" + std::to_string(i) + "]", j[i]).Read(out[static_cast<glm::length_t>(i)]);
  } else if constexpr (requires { Decode(*this, out); }) {
    // Records are objects; an enum's own Decode checks its own JSON.
    if constexpr (std::is_class_v<T>) {
      DecodeRecord(out);
    } else {
      Decode(*this, out);
    }
  } else {
    static_assert(!sizeof(T),
                  "AssetReader: write `void Decode(const engine::AssetReader&, T&)` next to this type");
  }
}

template <class T>
bool AssetReader::Field(std::string_view name, T& out) const {
  if (!ExpectObject()) return false;
  const nlohmann::json* child = Find(name);
  if (!child) {
    if constexpr (detail::IsOptional<T>::value) {
      out.reset();
      return true;
    } else {
      FailField(name, "missing");
      return false;
    }
  }
  return At(FieldPath(name), *child).Read(out);
}

template <class T>
bool AssetReader::Optional(std::string_view name, T& out, std::type_identity_t<T> fallback) const {
  if (!ExpectObject()) return false;
  const nlohmann::json* child = Find(name);
  if (!child || child->is_null()) {
    out = std::move(fallback);
    return true;
  }
  return At(FieldPath(name), *child).Read(out);
}

template <class T>
void AssetReader::DecodeRecord(T& out) const {
  if (!ExpectObject()) return;
  FieldUse use;
  AssetReader record(*this);
  record.use_ = &use;
  Decode(record, out);
  if (!use.checked) record.RejectUnaskedFields(use);
}

template <class T>
bool AssetReader::FloatFits(const nlohmann::json& j) const {
  const double value = j.get<double>();
  if (std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<T>::max()))
    return true;
  Fail("the number " + j.dump() + " is out of range (a number from " +
       FormatNumber(static_cast<double>(std::numeric_limits<T>::lowest())) + " to " +
       FormatNumber(static_cast<double>(std::numeric_limits<T>::max())) + ")");
  return false;
}

template <class T>
bool AssetReader::CheckRange(std::string_view name, T value, std::type_identity_t<T> min,
                             std::type_identity_t<T> max) const {
  static_assert(std::is_arithmetic_v<T>, "CheckRange: for numbers; CheckCount takes the size of a list");
  if (value >= min && value <= max) return true;
  RangeFailed(name, Shown(value), Shown(min), Shown(max));
  return false;
}

template <class T>
bool AssetReader::FieldIn(std::string_view name, T& out, std::type_identity_t<T> min,
                          std::type_identity_t<T> max) const {
  return Field(name, out) && CheckRange<T>(name, out, min, max);
}

template <class T>
bool AssetReader::OptionalIn(std::string_view name, T& out, std::type_identity_t<T> fallback,
                             std::type_identity_t<T> min, std::type_identity_t<T> max) const {
  return Optional(name, out, fallback) && CheckRange<T>(name, out, min, max);
}

// Decodes a whole document into a T; `file` names it in messages.
// `errors` may come with messages (and their settled fields) from the parse.
template <class T>
std::vector<std::string> DecodeInto(const nlohmann::json& document, DecodeErrors errors, T& out) {
  AssetReader(document, "", errors).Read(out);
  return std::move(errors.messages);
}
template <class T>
std::vector<std::string> DecodeInto(const nlohmann::json& document, std::string file, T& out) {
  return DecodeInto(document, DecodeErrors{std::move(file), {}, {}}, out);
}

}  // namespace engine
