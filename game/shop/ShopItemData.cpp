#include "game/shop/ShopItemData.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/SettingsKeys.h"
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
  // No price above the coins a player can hold.
  reader.OptionalIn("price", out.price, 0, 0, keys::kMaxCoins);
  if (reader.Optional("icon", out.icon, std::string()) && !out.icon.empty()) {
    if (std::string problem = engine::Assets::CheckPath(out.icon); !problem.empty())
      reader.FailField("icon", problem);
  }
  reader.Optional("isPreunlocked", out.isPreunlocked, false);
  reader.Optional("bgColor", out.bgColor, engine::vec4(1.0f));
  // A pipe skin lines its rings with these, a ring skin draws its cutter from them: neither works
  // without one.
  reader.Optional("pipePrefabs", out.pipePrefabNames, {}) &&
      reader.CheckCount("pipePrefabs", out.pipePrefabNames.size(), 1, kMaxSkinPrefabs);
}

}  // namespace spinward
