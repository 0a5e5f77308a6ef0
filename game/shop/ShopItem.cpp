#include "game/shop/ShopItem.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinIcons.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

void ShopItem::SetItem(const ShopItemData& entry) {
  // Assigned into what the cell holds, so a cell shown again reuses its storage.
  item = entry;
  if (priceText) priceText->text = std::to_string(item->price);
  if (iconImage) iconImage->sprite = SkinIcon(item->icon);
  if (bg) bg->color = item->bgColor;
  if (item->IsUnlocked()) {
    // Only unlocking sets the material: a cell that shows a locked entry after an owned one keeps
    // the owned look on its icon, under the lock.
    if (iconImage) iconImage->material = unlockMat;
    if (locker) locker->SetActive(false);
  } else if (locker) {
    locker->SetActive(true);
  }
}

void ShopItem::HandleButtonPress() {
  if (!item) return;
  if (item->IsUnlocked()) {
    Select();
  } else {
    Buy();
  }
}

void ShopItem::Buy() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  if (manager->Coins() < item->price) {
    PlaySound(&SoundManager::DeniedSound);
    return;
  }
  {
    // The price, the skin and its selection reach the file together or not at all.
    platform::SettingsStore::Batch purchase;
    manager->SetCoins(manager->Coins() - item->price);
    item->SetIsUnlocked(true);
    SetItem(*item);
    Select();
  }
  PlaySound(&SoundManager::PurchaseSound);
  ++unlockTimes;
  auto services = ServicesManager::Instance();
  // Without the ad services the count goes on, so the next purchase made with them shows one.
  if (services && unlockTimes >= kPurchasesPerInterstitial) {
    unlockTimes = 0;
    services->ShowInterstitial();
  }
}

void ShopItem::SetSelect() {
  if (!item) return;
  platform::SettingsStore::Instance().SetString(SelectedKey(shopType), item->name);
  if (shopType == ShopType::RING) {
    if (auto manager = GameManager::Instance()) manager->UpdateRing();
  }
}

void ShopItem::Select() {
  SetSelect();
  if (auto shop = ShopManager::Instance()) shop->Select(Owner());
}

engine::Method ShopItem::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("HandleButtonPress", &ShopItem::HandleButtonPress),
                 engine::Bind("Select", &ShopItem::Select), engine::Bind("SetSelect", &ShopItem::SetSelect)},
                Component::FindMethod(name));
}

}  // namespace spinward
