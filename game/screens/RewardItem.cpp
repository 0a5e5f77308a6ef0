/*
 * Holds one dealt reward and pays it out for a stored key. SetItem fills the faces and closes the
 * chest; OpenBox spends the key, grants the skin or coins, swaps the faces and then tells the game
 * manager. The opening count is shared by all chests, and when it is high enough OpenBox schedules
 * ShowInterstitial by name, one of the two names FindMethod adds.
 */
#include "game/screens/RewardItem.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/core/SettingsKeys.h"
#include "game/core/SoundManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

void RewardItem::SetItem(const RewardItemData& value) {
  item = value;
  if (icon) icon->sprite = RewardIcon(item);
  if (frameAmount) frameAmount->SetActive(item.amount >= 2);
  if (item.amount >= 2 && textAmount) textAmount->text = std::to_string(item.amount);
  ResetState();
}

void RewardItem::ResetState() {
  isOpen = false;
  if (touch) touch->interactable = true;
  if (open) open->SetActive(false);
  if (close) close->SetActive(true);
}

void RewardItem::OpenBox() {
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  const int keys = store.GetInt(keys::kKeyAmount, keys::kDefaultKeyAmount);
  if (keys < 1) return;
  {
    // The key and what it opens reach the file together: a kill never takes one without the other.
    platform::SettingsStore::Batch chest(store);
    store.SetInt(keys::kKeyAmount, keys - 1);
    // RewardPanel::UpdateKeyAmount reads this flag to see whether a chest is left to open, so it
    // has to be set before the panel is refreshed.
    isOpen = true;
    if (item.rtype == RewardType::PROP || item.rtype == RewardType::RING) {
      // A skin that is not in the catalogue any more costs the key and grants nothing (logged).
      const std::string_view folder =
          item.rtype == RewardType::PROP ? catalogue::kPipesFolder : catalogue::kRingsFolder;
      if (const ShopItemData* skin = catalogue::Entry(folder, item.skin)) skin->SetIsUnlocked(true);
    } else if (auto manager = GameManager::Instance()) {
      // The game manager stores the coins with the new total.
      manager->SetCoins(manager->Coins() + item.amount);
    }
  }
  PlaySound(&SoundManager::ChestSound);
  if (open) open->SetActive(true);
  if (close) close->SetActive(false);
  if (item.rtype == RewardType::COIN) {
    if (auto ui = UIManager::Instance()) ui->PlayCoinEffect();
  }
  // Comes after the key count, the grant and isOpen are settled, so that whatever it refreshes
  // sees this opening.
  if (auto manager = GameManager::Instance()) manager->UpdateRewardBox();

  ++openTimes;
  // Openings count even while there are no ad services: after seven without them, an eighth with
  // them passes the >= test at once and the count starts again from 0.
  if (ServicesManager::Instance() && openTimes >= kInterstitialEvery) {
    openTimes = 0;
    Invoke("ShowInterstitial", kInterstitialDelay);
  }
}

void RewardItem::ShowInterstitial() {
  // Looked up again because the services could have gone during the delay.
  if (auto services = ServicesManager::Instance()) services->ShowInterstitial();
}

engine::Method RewardItem::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("OpenBox", &RewardItem::OpenBox),
                 engine::Bind("ShowInterstitial", &RewardItem::ShowInterstitial)},
                Component::FindMethod(name));
}

}  // namespace spinward
