/*
 * Folds the scenes' object placements, the game manager's fields and the stored settings into one
 * running 64-bit value, byte by byte, then renders it as text. Each step depends on the value left
 * by the last, so the order of the mixing calls is part of the result: reordering, adding or
 * dropping one changes the hash.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <type_traits>
#include <variant>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

// FNV-1a, 64 bits.
class Fnv {
 public:
  void Mix(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
  }
  template <class T>
  void MixValue(const T& value) {
    // Rejects types such as std::string, whose own bytes hold a pointer rather than the content;
    // those go through MixText.
    static_assert(std::is_trivially_copyable_v<T>);
    Mix(&value, sizeof value);
  }
  void MixText(std::string_view text) {
    // The length goes in first, so the pairs "ab", "c" and "a", "bc" feed different bytes.
    MixValue(text.size());
    Mix(text.data(), text.size());
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 1469598103934665603ull;
};

void MixObjects(Fnv& hash, const engine::Scene& scene) {
  for (const auto& object : scene.Objects()) {
    // An inactive object adds nothing, not even a marker.
    if (!object->ActiveInHierarchy()) continue;
    const engine::vec3 position = object->transform.Position();
    const engine::quat rotation = object->transform.Rotation();
    hash.MixValue(position);
    hash.MixValue(rotation);
  }
}

}  // namespace

std::uint64_t StateHash(const engine::Runtime& runtime) {
  Fnv hash;
  MixObjects(hash, runtime.ActiveScene());
  MixObjects(hash, runtime.PersistentScene());
  const engine::SceneObject* managerObject = runtime.Find(kGameManagerObjectName);
  if (const GameManager* manager = managerObject ? managerObject->Get<GameManager>() : nullptr) {
    hash.MixValue(manager->Score());
    hash.MixValue(manager->Coins());
    hash.MixValue(manager->Level());
    hash.MixValue(static_cast<int>(manager->CurrentGameState()));
    hash.MixValue(static_cast<int>(manager->keyState));
  }
  // The keys held live in the stored settings ("key_amount"), with everything else stored.
  for (const auto& [key, value] : platform::SettingsStore::Instance().Rows()) {
    hash.MixText(key);
    // The type's index keeps an integer and a text apart. An alternative other than the two below
    // would add only its index.
    hash.MixValue(value.index());
    if (const auto* number = std::get_if<int32_t>(&value)) hash.MixValue(*number);
    if (const auto* text = std::get_if<std::string>(&value)) hash.MixText(*text);
  }
  return hash.Value();
}

std::string FormatHash(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace spinward
