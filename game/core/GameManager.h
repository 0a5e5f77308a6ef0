#pragma once
// The spine of one attempt at a level: the game state, the attempt's score, level, coins, progress,
// bonus and key, the end of a run, the revive after a rewarded video, the stored progress, and the
// next attempt (a reload of the gameplay scene). One lives in the gameplay scene, on the object
// named "Game Manager": the ad services find it by that name to hand over earned rewards.
//
// Every attempt is one life of the gameplay scene, so every instance field starts again from its
// default; the static counters below and the persistent music and ad services objects live for the
// run of the program.
//
// First-frame order: the beginning of an attempt runs in OnStart, in creation order with the other
// components' first frames. A pipe segment built by a generator that starts before the game manager
// sees the key state NONE (it carries no key) and is numbered on from the previous attempt's pipe
// counter; the gameplay scene therefore creates the game manager before the pipe generator.
//
// References to other screens and the cutter are configured with the scene; an absent one is
// skipped, so a run never stops half-way through its stored writes.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "game/ads/VideoPlace.h"
#include "game/core/LevelConfig.h"
#include "game/core/Singleton.h"

namespace spinward {

class PlayerController;
class UIGame;
class UIGameOver;
class RewardPanel;

inline constexpr std::string_view kGameManagerObjectName = "Game Manager";

class GameManager : public Singleton<GameManager> {
  ENGINE_COMPONENT(GameManager)

 public:
  enum class GameState : int {
    Menu = 0,
    Waiting = 1,  // declared for the panel switcher; nothing enters it
    Game = 2,
    GameOver = 3,
  };
  // The key of the current attempt.
  enum class KeyState : int {
    NONE = 0,   // this attempt offers no key
    EMPTY = 1,  // a key is due and no line carries it yet
    BUSY = 2,   // a prop line of a live segment carries it
    GOT = 3,    // collected
  };
  using ObstacleType = spinward::ObstacleType;
  using Obstacle = spinward::Obstacle;
  using LevelConfig = spinward::LevelConfig;

  static constexpr int kMaxBonus = 5;
  static constexpr int kVideoCoins = 400;
  static constexpr int kVideoKeys = 3;
  static constexpr int kInterstitialEvery = 3;     // game overs
  static constexpr int kRewardDivisor = 3;         // points per coin of a won run
  static constexpr int kFallbackLevelScore = 100;  // a level missing from the table

  // Raised when a run ends. Static: subscribers outlive any one scene and must unsubscribe.
  static inline engine::Event OnGameOver;
  // Raised by every assignment to Coins (the coin labels listen while enabled).
  static inline engine::Event OnCoinsChange;

 private:
  GameState gameState = GameState::Menu;

 public:
  // Configured with the scene.
  engine::Ref<PlayerController> player;
  engine::Ref<UIGame> gameUI;
  engine::Ref<UIGameOver> gameOverUI;
  engine::Ref<RewardPanel> rewardPanel;
  std::shared_ptr<const engine::Template> musicPrefab;
  std::shared_ptr<const engine::Template> servicesPrefab;
  engine::Ref<engine::SceneObject> ratingLayer;  // inactive until a game over shows it
  std::vector<LevelConfig> levels;               // entry 0 belongs to level 1

 private:
  int coins = 0;
  int score = 0;  // accumulates over consecutive won levels
  int startScore = 0;
  int wantedScore = 100;
  int level = 1;
  int bonus = 0;
  int reward = 0;
  float progressFill = 0.0f;
  bool trackFill = true;  // false once the finish has been requested
  bool playerWon = false;

 public:
  // Game overs counted in this run of the program, and their count when the last key was taken.
  // Never stored.
  static inline int playTimes = 0;
  static inline int lastKeyRecord = 3;
  int bonusIdRecord = 0;  // id of the last segment whose lines were all cut
  KeyState keyState = KeyState::NONE;

  // Properties.
  GameState CurrentGameState() const { return gameState; }
  int Coins() const { return coins; }
  void SetCoins(int value);
  int Reward() const { return reward; }
  int Score() const { return score; }
  void SetScore(int value);
  int Level() const { return level; }
  void SetLevel(int value);
  int Bonus() const { return bonus; }
  void SetBonus(int value);  // capped at kMaxBonus; no lower bound
  float ProgressFill() const { return progressFill; }
  void SetProgressFill(float value);

  int StartScore() const { return startScore; }
  int WantedScore() const { return wantedScore; }
  bool TrackFill() const { return trackFill; }
  bool PlayerWon() const { return playerWon; }

  // Attempt.
  void StartGame();
  void GameOver(bool won);
  void WatchAds();
  void Revive();
  void Restart();
  void UpdateRing();

  // Level table: an obstacle kind for a new segment, or -1 for none. Draws one float first, always.
  int GetObstacleId();

  // Rewards.
  void SetKeyState(KeyState state) { keyState = state; }
  void GotOneKey();
  void UpdateRewardBox();
  void GotCoins(int value);
  void HideBox();
  void OnVideoReward(VIDEO_PLACE place);

  // The key of an attempt that begins after `plays` game overs, the last key having been taken at
  // `lastKey`. Draws one integer in [0, 3) only when 2 or 3 game overs passed since that key.
  static KeyState RollKey(int plays, int lastKey);

  // TEST HOOK: the counters and events above live for the program; tests reset them so that they
  // do not depend on each other's order. The game never calls this.
  static void ResetStaticsForTests();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void SetCurrentGameState(GameState value);
  void SetReward(int value) { reward = value; }
  // The table entry of the current level, or null when the table lacks it.
  const LevelConfig* CurrentLevelEntry() const;
  void LogOnScreen(std::string_view message) const;

  bool attemptBegun_ = false;  // the stored progress was read (OnStart ran)
};

}  // namespace spinward
