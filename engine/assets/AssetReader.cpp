/*
 * Reads fields of one JSON node and gathers readable messages about what does not fit, so decoding
 * can go on and report several problems together. Lookups go through Find, which also notes each
 * name asked for when use_ is set; RejectUnaskedFields later compares those notes with the fields
 * present. Messages carry the file and the dotted path of the field, and paths listed as settled
 * get none.
 */
#include "engine/assets/AssetReader.h"

#include <cstdio>

#include "engine/system/Files.h"

namespace engine {
namespace {

// Field names come from the file: a message shows them escaped, and a long one by its start.
constexpr std::size_t kShownPath = 160;

}  // namespace

// Puts line breaks between messages only, so there is none at the end, and no messages give an
// empty text.
std::string DecodeErrors::Joined() const {
  std::string text;
  for (const std::string& message : messages) {
    if (!text.empty()) text += "\n";
    text += message;
  }
  return text;
}

std::string_view JsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a decimal number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "binary data";
  }
}

// Asking counts as use: testing for an optional field is enough to keep RejectUnaskedFields from
// reporting it.
bool AssetReader::Has(std::string_view name) const {
  return Find(name) != nullptr;
}

void AssetReader::RejectUnknownFields(std::initializer_list<std::string_view> known) const {
  // Set before the object test, so the check is noted for a node of the wrong type as well.
  if (use_) use_->checked = true;
  if (!node_->is_object()) return;  // the field reads report that
  for (const auto& [key, value] : node_->items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      FailField(key, "is not a field of this record");
  }
}

// Must run after the record's reads, because a field not yet asked for would be reported as
// unknown.
void AssetReader::RejectUnaskedFields(const FieldUse& use) const {
  if (!node_->is_object()) return;
  for (const auto& [key, value] : node_->items()) {
    if (std::find(use.asked.begin(), use.asked.end(), key) == use.asked.end())
      FailField(key, "is not a field of this record");
  }
}

// Both bounds are allowed. With min 1 and max 4, six entries give "must hold from 1 to 4 entries,
// holds 6"; equal bounds print one number.
bool AssetReader::CheckCount(std::string_view name, std::size_t count, std::size_t min,
                             std::size_t max) const {
  if (count >= min && count <= max) return true;
  std::string range =
      min == max ? std::to_string(min) : "from " + std::to_string(min) + " to " + std::to_string(max);
  FailField(name, "must hold " + range + " entries, holds " + std::to_string(count));
  return false;
}

void AssetReader::RangeFailed(std::string_view name, const std::string& value, const std::string& min,
                              const std::string& max) const {
  FailField(name, "must be from " + min + " to " + max + ", got " + value);
}

std::string AssetReader::FormatNumber(double value) {
  // The longest finite result, such as -1.23456789e+308, takes 16 characters and the terminator,
  // so 32 is ample.
  char text[32];
  // Enough digits that a float's bound and value read back as themselves.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

AssetReader AssetReader::Child(std::string_view name) const {
  const nlohmann::json* child = Find(name);
  assert(child && "AssetReader::Child: the field is absent; check Has(name) first");
  return At(FieldPath(name), *child);
}

const nlohmann::json* AssetReader::Find(std::string_view name) const {
  // Noted before the lookup, so absent fields count as asked too; the search keeps each name in
  // the list once.
  if (use_ && std::find(use_->asked.begin(), use_->asked.end(), name) == use_->asked.end())
    use_->asked.emplace_back(name);
  if (!node_->is_object()) return nullptr;
  auto it = node_->find(name);
  // Null means absent or not an object. A field that is present with a JSON null still gives a
  // pointer, so Has is true for it.
  return it == node_->end() ? nullptr : &*it;
}

// "size" under "items" becomes "items.size"; at the root there is no leading dot.
std::string AssetReader::FieldPath(std::string_view name) const {
  return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

// Compares whole paths, so settling "items" does not silence "items.size".
bool AssetReader::Settled(const std::string& path) const {
  const std::vector<std::string>& settled = errors_->settledPaths;
  return std::find(settled.begin(), settled.end(), path) != settled.end();
}

void AssetReader::Fail(std::string_view message) const {
  if (Settled(path_)) return;
  std::string text = errors_->file + ": ";
  if (!path_.empty()) text += "field '" + Printable(path_, kShownPath) + "': ";
  errors_->messages.push_back(text + std::string(message));
}

// Names a field by its path without needing its node, so it also serves fields that are absent.
void AssetReader::FailField(std::string_view name, std::string_view message) const {
  const std::string path = FieldPath(name);
  if (Settled(path)) return;
  errors_->messages.push_back(errors_->file + ": field '" + Printable(path, kShownPath) +
                              "': " + std::string(message));
}

void AssetReader::Expected(std::string_view what) const {
  Fail("expected " + std::string(what) + ", got " + std::string(JsonTypeName(*node_)));
}

bool AssetReader::ExpectObject() const {
  if (node_->is_object()) return true;
  // Still returns false, so the caller learns of the failure although nothing is logged.
  if (Settled(path_)) return false;
  // Reported once per node, however many fields a decode function asks it for.
  std::string text = errors_->file + ": ";
  if (!path_.empty()) text += "field '" + Printable(path_, kShownPath) + "': ";
  text += "expected an object, got " + std::string(JsonTypeName(*node_));
  // Comparing with the last message folds together repeats that come one after another.
  if (errors_->messages.empty() || errors_->messages.back() != text) errors_->messages.push_back(text);
  return false;
}

}  // namespace engine
