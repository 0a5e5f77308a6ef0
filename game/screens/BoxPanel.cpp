/*
 * Runs a prize box from closed to collected. Enabling resets the view and starts the decline
 * timer, Open draws and grants the prize while the animation starts, and the relay's event then
 * swaps the closed view for the opened one. Collecting grants nothing more; like declining, it
 * ends in the game manager's HideBox.
 */
#include "game/screens/BoxPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/RewardItemData.h"
#include "game/screens/UIManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void AddCoins(int amount) {
  if (auto manager = GameManager::Instance()) manager->SetCoins(manager->Coins() + amount);
}

}  // namespace

void BoxPanel::OnCreate() {
  if (!boxAnimator) return;
  if (auto* relay = boxAnimator->Owner().Get<AnimationEvents>()) {
    // Attached once, for the panel's life: the panel shows at most once per scene.
    relay->complete.Subscribe([self = engine::Ref<BoxPanel>(this)] {
      if (self) self->OnBoxOpen();
    });
  }
}

void BoxPanel::OnEnable() {
  SetActive(closeRoot, true);
  SetActive(openButton, true);
  SetActive(openRoot, false);
  SetActive(noThanks, false);
  if (boxAnimator) boxAnimator->Play("Idle");
  // A timer left from an earlier enabling would otherwise show the decline control too soon.
  CancelInvoke("NoThanks");
  Invoke("NoThanks", kNoThanksDelay);
}

void BoxPanel::NoThanks() {
  SetActive(noThanks, true);
}

void BoxPanel::PlayRewardAd() {
  if (auto services = ServicesManager::Instance()) services->ShowRewardedVideoAd(VIDEO_PLACE::BOX);
}

void BoxPanel::Open() {
  if (boxAnimator) boxAnimator->Play("Open");
  SetActive(openButton, false);
  SetActive(noThanks, false);

  // The catalogue's entries, kept for the next opening and read within this call.
  static std::vector<const ShopItemData*> candidates;
  // Both calls below add to this one list, so entries of an earlier opening must go first, or
  // skins unlocked since could be drawn again.
  candidates.clear();
  rewards::LockedSkins(catalogue::kPipesFolder, candidates);
  rewards::LockedSkins(catalogue::kRingsFolder, candidates);

  // The coin view is the default; the skin branch below swaps it.
  if (textCoin) textCoin->Owner().SetActive(true);
  if (propItem) propItem->Owner().SetActive(false);

  if (candidates.empty()) {
    // With no skin left to win, the draw covers 800 values: 500 of them (62.5%) give the big prize
    // and 300 the small one, the same 5:3 ratio as below.
    AddCoins(engine::Random::Range(0, 800) < 500 ? kBigCoins : kSmallCoins);
    return;
  }
  // Of 1000 values, 0-499 give the big coin prize (50%), 500-799 the small one (30%) and 800-999 a
  // skin (20%).
  const int draw = engine::Random::Range(0, 1000);
  if (draw < 500) {
    AddCoins(kBigCoins);
  } else if (draw < 800) {
    AddCoins(kSmallCoins);
  } else {
    const ShopItemData& skin =
        *candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // The skin and its selection reach the file together.
    platform::SettingsStore::Batch prize;
    // The unlock does not depend on propItem, but selecting the skin does: without that reference
    // the prize is granted and not put to use.
    skin.SetIsUnlocked(true);
    if (propItem) {
      propItem->shopType = TypeOfEntry(skin.name);
      propItem->SetItem(skin);
      propItem->SetSelect();
      propItem->Owner().SetActive(true);
    }
    if (textCoin) textCoin->Owner().SetActive(false);
  }
}

void BoxPanel::OnBoxOpen() {
  SetActive(openRoot, true);
  SetActive(closeRoot, false);
}

void BoxPanel::OnCollect() {
  // The label's own active flag, left by Open, tells a coin prize from a skin.
  if (textCoin && textCoin->Owner().ActiveSelf()) {
    if (auto ui = UIManager::Instance()) ui->PlayCoinEffect();
  }
  if (auto manager = GameManager::Instance()) manager->HideBox();
}

void BoxPanel::ClickNoThanks() {
  if (auto manager = GameManager::Instance()) manager->HideBox();
}

engine::Method BoxPanel::FindMethod(std::string_view name) const {
  return FindIn(
      name,
      {engine::Bind("NoThanks", &BoxPanel::NoThanks), engine::Bind("PlayRewardAd", &BoxPanel::PlayRewardAd),
       engine::Bind("Open", &BoxPanel::Open), engine::Bind("OnBoxOpen", &BoxPanel::OnBoxOpen),
       engine::Bind("OnCollect", &BoxPanel::OnCollect),
       engine::Bind("ClickNoThanks", &BoxPanel::ClickNoThanks)},
      Component::FindMethod(name));
}

}  // namespace spinward
