/*
 * Fills the shop screen with one cell per skin of the chosen kind and keeps a single selector
 * frame on the chosen cell. The kind set on opening decides the title, the catalogue folder and
 * the settings key. While building, the stored skin's cell selects itself, which calls back into
 * this class to move the frame.
 */
#include "game/shop/ShopManager.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/ads/ServicesManager.h"
#include "game/core/Strings.h"
#include "game/shop/ShopItem.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

void ShopManager::SetPipeActive() {
  // Set before activation, since the first activation runs OnCreate, which reads the kind.
  shopType = ShopType::PIPE;
  Owner().SetActive(true);
}

void ShopManager::SetRingActive() {
  shopType = ShopType::RING;
  Owner().SetActive(true);
}

void ShopManager::Select(engine::SceneObject& target) {
  if (!selector) return;
  selector->Owner().SetParent(&target, false);
  selector->SetAnchors(engine::vec2(0.5f), engine::vec2(0.5f));
  selector->anchoredPosition = engine::vec2(0.0f);
  selector->Owner().transform.SetLocalScale(engine::vec3(1.0f));
}

void ShopManager::OnCreate() {
  Singleton<ShopManager>::OnCreate();
  const bool ring = shopType == ShopType::RING;
  if (title) title->text = strings::Get(ring ? kRingTitle : kPipeTitle);
  if (!itemPrefab || !contentTransform) {
    engine::Log::Error("ShopManager: 'itemPrefab' or 'contentTransform' is not set; the shop stays empty");
    return;
  }
  // Copies, because showing a cell looks up its icon in the catalogue, which may read the folder
  // again and invalidate references into it.
  std::vector<ShopItemData> entries = catalogue::LoadFolder(CatalogueFolder(shopType));
  if (entries.empty()) return;
  const std::string selected =
      platform::SettingsStore::Instance().GetString(SelectedKey(shopType), entries.front().name);
  for (ShopItemData& entry : entries) {
    engine::SceneObject& copy = engine::Instantiate(*itemPrefab, contentTransform.Get());
    auto* cell = copy.Get<ShopItem>();
    if (!cell) {
      engine::Log::Error("ShopManager: the cell template '" + itemPrefab->Name() + "' carries no ShopItem");
      engine::Destroy(copy);
      return;
    }
    // Must precede Select, which picks the settings key by the cell's type: a ring cell left at
    // PIPE would store its name as the pipe skin.
    cell->shopType = shopType;
    // Compared before the entry is handed over with std::move.
    const bool isSelected = entry.name == selected;
    cell->SetItem(std::move(entry));
    if (isSelected) cell->Select();
  }
}

void ShopManager::OnEnable() {
  if (auto services = ServicesManager::Instance()) services->SetBannerActive(true);
}

void ShopManager::OnDisable() {
  if (auto services = ServicesManager::Instance()) services->SetBannerActive(false);
}

engine::Method ShopManager::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("SetPipeActive", &ShopManager::SetPipeActive),
                 engine::Bind("SetRingActive", &ShopManager::SetRingActive)},
                Component::FindMethod(name));
}

}  // namespace spinward
