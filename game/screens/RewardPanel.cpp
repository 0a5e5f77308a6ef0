#include "game/screens/RewardPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/ads/ServicesManager.h"
#include "game/core/SettingsKeys.h"
#include "game/screens/RewardItem.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

// The skin on offer in this deal, if any. The draws: the family (only when both families have a
// locked skin), the three-in-ten chance, then the skin's index.
// The lists are the catalogue's entries, kept for the next deal and read within the call.
const RewardItemData* DrawSkinReward(RewardItemData& reward) {
  static std::vector<const ShopItemData*> rings;
  static std::vector<const ShopItemData*> pipes;
  rings.clear();
  pipes.clear();
  rewards::LockedSkins(catalogue::kRingsFolder, rings);
  rewards::LockedSkins(catalogue::kPipesFolder, pipes);
  if (rings.empty() && pipes.empty()) return nullptr;
  bool usePipes = rings.empty() || (!pipes.empty() && engine::Random::Range(0, 2) != 0);
  if (engine::Random::Range(0, 100) >= RewardPanel::kSkinChance) return nullptr;
  const std::vector<const ShopItemData*>& family = usePipes ? pipes : rings;
  // [0, n - 1): the last skin of the list is drawn only when it is the only one.
  const ShopItemData& skin =
      *family[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(family.size()) - 1))];
  const RewardItemData* skinTemplate =
      rewards::FromFolder(usePipes ? rewards::kPropTemplate : rewards::kRingTemplate);
  if (!skinTemplate) return nullptr;
  reward = *skinTemplate;
  reward.skin = skin.name;
  reward.SetIcon(skin.Icon());
  return &reward;
}

}  // namespace

void RewardPanel::OnEnable() {
  // A decline scheduled in an earlier visit belongs to that visit.
  CancelInvoke("ShowNoThanks");
  if (noThanks) noThanks->SetActive(false);
  // The chests are dealt first, so that the key row counts the chests of this deal.
  UpdateBoxes();
  UpdateKeyAmount();
}

void RewardPanel::UpdateBoxes() {
  itemDatas.clear();
  // Filled anew at each deal, into the storage of the last one.
  std::vector<RewardItemData>& candidates = candidates_;
  candidates.clear();
  const RewardItemData* skinReward = DrawSkinReward(skinReward_);
  if (skinReward) candidates.push_back(*skinReward);
  for (const RewardItemData& reward : rewards::Folder()) {
    if (candidates.size() > static_cast<std::size_t>(kMaxChests - 1)) break;
    if (reward.rtype == RewardType::COIN) candidates.push_back(reward);
  }

  if (!candidates.empty() && bestIcon)
    bestIcon->sprite = RewardIcon(skinReward ? *skinReward : candidates.back());

  // [0, m - 1): the last candidate is never drawn while others remain, so it always ends last and,
  // without a skin, the top prize sits in the last chest.
  const std::size_t count = candidates.size();
  while (itemDatas.size() < count) {
    const int index = engine::Random::Range(0, static_cast<int>(candidates.size()) - 1);
    itemDatas.push_back(std::move(candidates[static_cast<std::size_t>(index)]));
    candidates.erase(candidates.begin() + index);
  }

  for (std::size_t i = 0; i < items.size(); ++i) {
    RewardItem* chest = items[i].Get();
    if (!chest) continue;
    if (i < itemDatas.size()) {
      chest->Owner().SetActive(true);
      chest->SetItem(itemDatas[i]);
    } else {
      // Too few rewards for the chests (the data check reports it): a chest left with an old
      // deal could be opened again, so it is taken away.
      engine::Log::Error("RewardPanel: " + std::to_string(itemDatas.size()) + " rewards dealt for " +
                         std::to_string(items.size()) + " chests; chest " + std::to_string(i) + " is hidden");
      chest->Owner().SetActive(false);
    }
  }
}

void RewardPanel::UpdateKeyAmount() {
  const int held = platform::SettingsStore::Instance().GetInt(keys::kKeyAmount, keys::kDefaultKeyAmount);
  // Only the chests in play count: those left without a reward are hidden.
  bool allOpen = true;
  for (const engine::Ref<RewardItem>& chest : items) {
    if (chest && chest->Owner().ActiveSelf() && !chest->isOpen) allOpen = false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i]) keys[i]->SetIsOn(static_cast<int>(i) < held);
  }
  if (keyRoot) keyRoot->SetActive(held >= 1);
  // Nothing left to open: the way out at once, whatever keys remain (they stay stored).
  if (allOpen) {
    if (buttonVideo) buttonVideo->SetActive(false);
    CancelInvoke("ShowNoThanks");
    ShowNoThanks();
    return;
  }
  if (held >= 1) {
    if (buttonVideo) buttonVideo->SetActive(false);
    CancelInvoke("ShowNoThanks");
    if (noThanks) noThanks->SetActive(false);
    return;
  }
  if (buttonVideo) buttonVideo->SetActive(true);
  if (noThanks && noThanks->ActiveSelf()) return;
  if (!IsInvoking("ShowNoThanks")) Invoke("ShowNoThanks", kNoThanksDelay);
}

void RewardPanel::ShowNoThanks() {
  if (noThanks) noThanks->SetActive(true);
}

void RewardPanel::PlayVideoAd() {
  if (auto services = ServicesManager::Instance()) services->ShowRewardedVideoAd(VIDEO_PLACE::KEYS);
}

engine::Method RewardPanel::FindMethod(std::string_view name) const {
  return FindIn(name,
                {engine::Bind("ShowNoThanks", &RewardPanel::ShowNoThanks),
                 engine::Bind("PlayVideoAd", &RewardPanel::PlayVideoAd),
                 engine::Bind("UpdateKeyAmount", &RewardPanel::UpdateKeyAmount),
                 engine::Bind("UpdateBoxes", &RewardPanel::UpdateBoxes)},
                Component::FindMethod(name));
}

}  // namespace spinward
