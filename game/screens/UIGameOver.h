#pragma once
// The game-over screen: everything between the end of a run and the next one. In order: on some
// wins the prop box first; then the result (level, score, best score, and the coins of a win or the
// cleared share of a loss); with three keys or more the way into the key chests; then the coin
// reward, taken once or doubled by a video; then, when a locked skin is now affordable, an offer to
// buy one; and finally the next run (a reload of the gameplay scene).
//
// What the player sees is already theirs: the coins of a win are granted (and stored) by the game
// manager when the run ends, so the result shows coins that are kept; NO THANKS takes them as they
// are and CLAIM x2 adds them once more. After a loss there is nothing to double: the offer shows only
// its decline, and REVIVE goes once the player has moved on. Every step's delayed call ("NoThanks",
// "ShowNext") is cancelled when a new sequence starts or a revive takes the screen away, so no step
// of an old sequence turns up in a new one.
//
// The component sits on the game-over panel, so its enabling and disabling follow that panel. The
// key counter (`keyRoot`) and the key pick-up animation (`animator`) lie outside the panel and show
// during a run too. The operations the game manager calls are virtual so that the game core's tests
// can watch them.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/shop/ShopItemData.h"

namespace engine {
class Animator;
class Label;
class Toggle;
}  // namespace engine

namespace spinward {

class ShopItem;

class UIGameOver : public engine::Component {
  ENGINE_COMPONENT(UIGameOver)

 public:
  static constexpr float kNoThanksDelay = 3.0f;     // seconds before the single reward can be taken
  static constexpr float kShowNextDelay = 3.0f;     // seconds before the skin offer can be skipped
  static constexpr float kShowKeyRootDelay = 2.0f;  // seconds the key counter stays after a pick-up
  static constexpr int kKeysForChests = 3;

  // Configured with the screen.
  engine::Ref<engine::Label> levelText;             // "LEVEL " and the level
  engine::Ref<engine::Label> scoreText;             // the run's score
  engine::Ref<engine::Label> bestScoreText;         // "BEST " and the best score
  engine::Ref<engine::Label> rewardText;            // the coins of a won run
  engine::Ref<engine::Label> percentsCompleteText;  // the cleared share of a lost run, "% CLEARED"
  engine::Ref<engine::SceneObject> won;             // header group after a win
  engine::Ref<engine::SceneObject> lost;            // header group after a loss
  engine::Ref<engine::SceneObject> result;          // hidden while the prop box or the chests cover it
  engine::Ref<engine::SceneObject> reward;          // the key chest panel
  engine::Ref<engine::SceneObject> box;             // the way into the key chests
  engine::Ref<engine::SceneObject> next;            // goes on to the next run, late in the skin offer
  engine::Ref<engine::SceneObject> keyRoot;         // the key counter (outside the panel)
  engine::Ref<engine::SceneObject> boxPanel;        // the prop box panel
  engine::Ref<engine::SceneObject> rewardRoot;      // the coin reward offer
  engine::Ref<engine::SceneObject> noThanks;        // takes the single reward, shown 3 s late
  engine::Ref<engine::SceneObject> doubleButton;    // CLAIM x2 (VIDEO); only when there is a reward
  engine::Ref<engine::SceneObject> reviveButton;    // REVIVE (VIDEO); until the player moves on
  engine::Ref<engine::Animator> animator;           // key pick-up; its object carries the relay
  engine::Ref<ShopItem> unlockItem;                 // the cell that shows the skin on offer
  std::vector<engine::Ref<engine::Toggle>> keys;    // the key slots, in display order

  // The play count at which the last prop box was offered; lives for the run of the program.
  static inline int boxRecord = 0;

  bool gameResult = false;                 // the run that ended was won
  int levelPlayed = 1;                     // the level of the run that ended, named by the result
  std::optional<ShopItemData> unlockData;  // the skin on offer

  // Entry from the game manager: the prop box on some wins, else the result at once.
  virtual void GameOver(bool playerWon);
  void GameResult();
  void OpenBoxPanel();
  virtual void CloseBoxPanel();
  // The key slots, then the way into the chests (three keys or more) or the coin reward offer.
  virtual void UpdateKeyAmount();
  void OpenRewardPanel();
  void CloseRewardPanel();
  void ShowRewardCoin();
  void NoThanks();
  void ClickDouble();
  virtual void RewardDouble();
  void RewardOnce();
  void ShowUnlockItem();
  void ShowNext();
  void ClickUnlockItem();
  virtual void ShowKeyAnimation();
  void OnComplete();
  void ShowKeyRoot();

  // Whether a win at play count `plays` brings the prop box, the last one having come at
  // `lastBox`. Draws one integer in [0, 3) only when 4 or 5 plays passed since.
  static bool BoxDue(int plays, int lastBox);

  // TEST HOOK: boxRecord lives for the program; tests reset it. The game never calls this.
  static void ResetStaticsForTests() { boxRecord = 0; }

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Cover(const engine::Ref<engine::SceneObject>& panel, bool covered);
  // Drops the steps of a sequence that is over.
  void CancelSteps();
};

}  // namespace spinward
