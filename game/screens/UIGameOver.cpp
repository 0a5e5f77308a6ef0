#include "game/screens/UIGameOver.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/core/SettingsKeys.h"
#include "game/core/SoundManager.h"
#include "game/core/Strings.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/UIManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::Label>& label, std::string text) {
  if (label) label->text = std::move(text);
}

void Banner(bool active) {
  if (auto services = ServicesManager::Instance()) services->SetBannerActive(active);
}

void PlayCoinEffect() {
  if (auto ui = UIManager::Instance()) ui->PlayCoinEffect();
}

// Locked skins the player can pay for now: pipes, then rings, each folder in listing order. The
// list is the catalogue's entries, kept for the next offer, and read within the call.
const std::vector<const ShopItemData*>& AffordableLockedSkins(int coins) {
  static std::vector<const ShopItemData*> candidates;
  candidates.clear();
  for (std::string_view folder : {catalogue::kPipesFolder, catalogue::kRingsFolder})
    catalogue::Locked(folder, coins, candidates);
  return candidates;
}

}  // namespace

// --- entry and result ----------------------------------------------------------------------------

bool UIGameOver::BoxDue(int plays, int lastBox) {
  const int since = plays - lastBox;
  if (since > 5) return true;
  if (since >= 4) return engine::Random::Range(0, 3) == 0;
  return false;
}

void UIGameOver::GameOver(bool playerWon) {
  CancelSteps();
  gameResult = playerWon;
  // Read before the game manager advances it: the prop box may come first.
  if (auto manager = GameManager::Instance()) levelPlayed = manager->Level();
  SetActive(reviveButton, !playerWon);
  if (playerWon && BoxDue(GameManager::playTimes, boxRecord)) {
    boxRecord = GameManager::playTimes;
    // The prop box ends through the game manager's HideBox, which brings the result.
    OpenBoxPanel();
    return;
  }
  GameResult();
}

void UIGameOver::GameResult() {
  SetActive(keyRoot, true);
  UpdateKeyAmount();
  auto manager = GameManager::Instance();
  if (!manager) return;
  SetText(levelText, strings::Format("result.level", levelPlayed));
  SetText(scoreText, std::to_string(manager->Score()));
  SetText(bestScoreText,
          strings::Format("result.best", Store().GetInt(keys::kBestScore, keys::kDefaultBestScore)));
  SetActive(won, gameResult);
  SetActive(lost, !gameResult);
  if (gameResult) {
    SetText(rewardText, std::to_string(manager->Reward()));
  } else {
    // A run that died past its target (before the finish) cleared all of it, not more.
    const int cleared = std::clamp(static_cast<int>(manager->ProgressFill() * 100.0f), 0, 100);
    SetText(percentsCompleteText, strings::Format("result.cleared", cleared));
  }
}

// The result hides while the prop box or the key chests cover it.
void UIGameOver::Cover(const engine::Ref<engine::SceneObject>& panel, bool covered) {
  SetActive(result, !covered);
  SetActive(panel, covered);
}

void UIGameOver::OpenBoxPanel() {
  Cover(boxPanel, true);
}

void UIGameOver::CloseBoxPanel() {
  Cover(boxPanel, false);
  GameResult();
}

// --- keys and chests -------------------------------------------------------------------------------

void UIGameOver::UpdateKeyAmount() {
  const int held = Store().GetInt(keys::kKeyAmount, keys::kDefaultKeyAmount);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i]) keys[i]->SetIsOn(static_cast<int>(i) < held);
  }
  if (held >= kKeysForChests) {
    SetActive(box, true);
  } else {
    ShowRewardCoin();
    SetActive(box, false);
  }
}

void UIGameOver::OpenRewardPanel() {
  Cover(reward, true);
}

void UIGameOver::CloseRewardPanel() {
  Cover(reward, false);
  UpdateKeyAmount();
}

// --- the coin reward ---------------------------------------------------------------------------------

void UIGameOver::ShowRewardCoin() {
  SetActive(rewardRoot, true);
  // Doubling nothing is not offered: after a loss (or a win too short to earn a coin) only the
  // decline shows.
  auto manager = GameManager::Instance();
  SetActive(doubleButton, gameResult && manager && manager->Reward() > 0);
  SetActive(noThanks, false);
  // One more each call; a pending one stays.
  Invoke("NoThanks", kNoThanksDelay);
}

void UIGameOver::NoThanks() {
  SetActive(noThanks, true);
}

void UIGameOver::ClickDouble() {
  if (auto services = ServicesManager::Instance()) services->ShowRewardedVideoAd(VIDEO_PLACE::DOUBLE);
}

void UIGameOver::RewardDouble() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  // The run's coins were granted when it ended: the video adds them a second time.
  manager->SetCoins(manager->Coins() + manager->Reward());
  PlayCoinEffect();
  ShowUnlockItem();
}

void UIGameOver::RewardOnce() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  // Already held: the burst marks them landing, when there were any.
  if (manager->Reward() > 0) PlayCoinEffect();
  ShowUnlockItem();
}

// --- the skin offer ------------------------------------------------------------------------------------

void UIGameOver::ShowUnlockItem() {
  auto manager = GameManager::Instance();
  if (!manager) return;
  // The player has moved on from the lost run.
  SetActive(reviveButton, false);
  const std::vector<const ShopItemData*>& candidates = AffordableLockedSkins(manager->Coins());
  if (candidates.empty()) {
    manager->Restart();
    return;
  }
  SetActive(rewardRoot, false);
  const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
  unlockData = *candidates[static_cast<std::size_t>(index)];
  if (unlockItem) {
    unlockItem->shopType = TypeOfEntry(unlockData->name);
    unlockItem->SetItem(*unlockData);
    unlockItem->Owner().SetActive(true);
  }
  SetActive(next, false);
  Invoke("ShowNext", kShowNextDelay);
}

void UIGameOver::ShowNext() {
  SetActive(next, true);
}

void UIGameOver::ClickUnlockItem() {
  auto manager = GameManager::Instance();
  if (!manager || !unlockData) return;
  // The price, the skin, its selection and the restart's writes reach the file together.
  platform::SettingsStore::Batch purchase(Store());
  manager->SetCoins(manager->Coins() - unlockData->price);
  unlockData->SetIsUnlocked(true);
  PlaySound(&SoundManager::PurchaseSound);
  // The scene switch waits for the end of the frame, so the selection is stored before the next
  // run reads it.
  manager->Restart();
  if (unlockItem) unlockItem->SetSelect();
}

// --- the key pick-up during a run -------------------------------------------------------------------

void UIGameOver::ShowKeyAnimation() {
  if (!animator) return;
  engine::SceneObject& animated = animator->Owner();
  if (auto* relay = animated.Get<AnimationEvents>()) {
    engine::Ref<UIGameOver> self(this);
    relay->complete.Subscribe([self] {
      if (self) self->OnComplete();
    });
  }
  SetActive(keyRoot, true);
  animated.SetActive(true);
  PlaySound(&SoundManager::KeySound);
}

void UIGameOver::OnComplete() {
  UpdateKeyAmount();
  Invoke("ShowKeyRoot", kShowKeyRootDelay);
}

void UIGameOver::ShowKeyRoot() {
  // During a run the screen is hidden and so is the counter again; on the screen it stays.
  SetActive(keyRoot, Owner().ActiveSelf());
}

// --- enabling and bindings -------------------------------------------------------------------------------

void UIGameOver::OnEnable() {
  SetActive(rewardRoot, false);
  if (unlockItem) unlockItem->Owner().SetActive(false);
  SetActive(box, false);
  SetActive(next, false);
  Banner(true);
}

void UIGameOver::OnDisable() {
  // A revive takes the screen away: what it had scheduled must not turn up at the next game over.
  // ("ShowKeyRoot" stays: it is how the key counter hides during the run.)
  CancelSteps();
  SetActive(keyRoot, false);
  Banner(false);
}

void UIGameOver::CancelSteps() {
  CancelInvoke("NoThanks");
  CancelInvoke("ShowNext");
}

engine::Method UIGameOver::FindMethod(std::string_view name) const {
  return FindIn(
      name,
      {engine::Bind("NoThanks", &UIGameOver::NoThanks), engine::Bind("ShowNext", &UIGameOver::ShowNext),
       engine::Bind("ShowKeyRoot", &UIGameOver::ShowKeyRoot),
       engine::Bind("GameResult", &UIGameOver::GameResult),
       engine::Bind("OpenBoxPanel", &UIGameOver::OpenBoxPanel),
       engine::Bind("CloseBoxPanel", &UIGameOver::CloseBoxPanel),
       engine::Bind("UpdateKeyAmount", &UIGameOver::UpdateKeyAmount),
       engine::Bind("OpenRewardPanel", &UIGameOver::OpenRewardPanel),
       engine::Bind("CloseRewardPanel", &UIGameOver::CloseRewardPanel),
       engine::Bind("ShowRewardCoin", &UIGameOver::ShowRewardCoin),
       engine::Bind("ClickDouble", &UIGameOver::ClickDouble),
       engine::Bind("RewardDouble", &UIGameOver::RewardDouble),
       engine::Bind("RewardOnce", &UIGameOver::RewardOnce),
       engine::Bind("ShowUnlockItem", &UIGameOver::ShowUnlockItem),
       engine::Bind("ClickUnlockItem", &UIGameOver::ClickUnlockItem),
       engine::Bind("ShowKeyAnimation", &UIGameOver::ShowKeyAnimation),
       engine::Bind("OnComplete", &UIGameOver::OnComplete)},
      Component::FindMethod(name));
}

}  // namespace spinward
