#include "game/shop/ShopItemData.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

TemplatePtr ShopItemData::PipePrefab() const {
  if (pipePrefabs.empty()) {
    engine::Log::Error("ShopItemData: skin '" + name + "' lists no templates in 'pipePrefabs'");
    return nullptr;
  }
  return pipePrefabs[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(pipePrefabs.size())))];
}

bool ShopItemData::IsUnlocked() const {
  if (isPreunlocked) return true;
  return platform::SettingsStore::Instance().GetInt(platform::settings_keys::UnlockedKey(name), 0) == 1;
}

void ShopItemData::SetIsUnlocked(bool unlocked) const {
  platform::SettingsStore::Instance().SetInt(platform::settings_keys::UnlockedKey(name), unlocked ? 1 : 0);
}

void Decode(const engine::AssetReader& reader, ShopItemData& out) {
  reader.Optional("price", out.price, 0);
  reader.Optional("icon", out.icon, std::string());
  reader.Optional("isPreunlocked", out.isPreunlocked, false);
  reader.Optional("bgColor", out.bgColor, engine::vec4(1.0f));
  reader.Optional("pipePrefabs", out.pipePrefabNames, {});
  if (out.price < 0) reader.FailField("price", "must not be negative, got " + std::to_string(out.price));
}

}  // namespace spinward
