#include "game/core/GameManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/ads/ServicesManager.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StoredValues.h"
#include "game/player/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/screens/RewardPanel.h"
#include "game/screens/UIGame.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIManager.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

// The game overs at which the rating prompt is offered, while the player has not rated.
constexpr std::array<int, 5> kRatingPlays = {4, 8, 15, 25, 40};

}  // namespace

// --- properties -------------------------------------------------------------------------------

void GameManager::SetCurrentGameState(GameState value) {
  gameState = value;
  // Also when the value did not change: the panels follow every assignment.
  if (auto ui = UIManager::Instance()) ui->SetPanels();
}

void GameManager::SetCoins(int value) {
  coins = std::clamp(value, 0, keys::kMaxCoins);
  // Stored before any label shows it: a coin the player has seen is kept, whatever ends the game
  // next. Only once the stored coins were read: before that this one holds 0.
  if (attemptBegun_) Store().SetInt(keys::kCoins, coins);
  if (OnCoinsChange.Count() > 0) OnCoinsChange.Invoke();
}

void GameManager::SetScore(int value) {
  // Bounded, so that the points added per cut line can never overflow.
  score = std::clamp(value, 0, keys::kMaxScore);
  if (gameUI) gameUI->SetScore(score);
}

void GameManager::SetLevel(int value) {
  level = value;
  if (gameUI) gameUI->SetLevel(value);
}

void GameManager::SetBonus(int value) {
  if (value > kMaxBonus) value = kMaxBonus;
  bonus = value;
  if (gameUI) gameUI->SetBonus(value);
}

void GameManager::SetProgressFill(float value) {
  progressFill = value;
  if (gameUI) gameUI->SetFill(value);
}

// --- the beginning of an attempt, and its progress ----------------------------------------------

void GameManager::OnStart() {
  // The ad services are made once per run of the program and outlive every gameplay scene.
  if (!ServicesManager::Instance() && servicesPrefab) {
    engine::SceneObject& services = engine::Instantiate(*servicesPrefab);
    services.KeepAcrossLoads();
  }
  SetCurrentGameState(GameState::Menu);
  SetProgressFill(0.0f);
  bonus = 1;  // on the field: the HUD's multiplier label keeps what it shows
  SetScore(stored::Score());
  startScore = score;
  SetLevel(stored::Level());
  trackFill = true;
  const LevelConfig* entry = CurrentLevelEntry();
  if (!entry) {
    engine::Log::Error("GameManager: the level table holds " + std::to_string(levels.size()) +
                       " entries, level " + std::to_string(level) + " needs levels[" +
                       std::to_string(LevelIndex(level)) + "]; it plays with no obstacles and " +
                       std::to_string(kFallbackLevelScore) + " points to its finish");
  }
  wantedScore = startScore + (entry ? entry->score : kFallbackLevelScore);
  SetCoins(stored::Coins());
  attemptBegun_ = true;
  // The music keeps the first copy of the program's run; later copies remove themselves.
  if (musicPrefab) engine::Instantiate(*musicPrefab);
  keyState = RollKey(playTimes, lastKeyRecord);
  Pipe::ReSetId();
}

GameManager::KeyState GameManager::RollKey(int plays, int lastKey) {
  const int since = plays - lastKey;
  if (plays == 3) return KeyState::EMPTY;  // the first key of a program run comes at its fourth attempt
  if (since > 3) return KeyState::EMPTY;
  if (since >= 2) return engine::Random::Range(0, 3) == 0 ? KeyState::EMPTY : KeyState::NONE;
  return KeyState::NONE;
}

void GameManager::OnUpdate() {
  if (!trackFill) return;
  if (progressFill < 1.0f) {
    // Not clamped: the HUD clamps what it shows.
    float span = wantedScore == startScore ? 0.001f : static_cast<float>(wantedScore - startScore);
    SetProgressFill(static_cast<float>(score - startScore) / span);
    return;
  }
  // Full: the finish is requested once, the frame after the progress reached 1.
  if (auto generator = PipeGenerator::Instance()) generator->SpawnFinish();
  if (gameUI) gameUI->ShowFinishArrow();
  trackFill = false;
}

const GameManager::LevelConfig* GameManager::CurrentLevelEntry() const {
  const int index = LevelIndex(level);
  if (index < static_cast<int>(levels.size())) return &levels[static_cast<std::size_t>(index)];
  return nullptr;
}

int GameManager::GetObstacleId() {
  // The draw comes first, on every call, so the sequence of draws does not depend on the table.
  const float r = engine::Random::Range(0.0f, 100.0f);
  const LevelConfig* entry = CurrentLevelEntry();
  return entry ? PickObstacle(*entry, r) : -1;
}

// --- the end of a run and what follows ---------------------------------------------------------

void GameManager::StartGame() {
  if (gameState == GameState::Menu) SetCurrentGameState(GameState::Game);
}

void GameManager::GameOver(bool won) {
  // Counting, the rating prompt and the interstitial happen on every call, even after the run ended.
  ++playTimes;
  if (Store().GetInt(keys::kIsRating, keys::kDefaultIsRating) != 1) {
    for (int plays : kRatingPlays) {
      if (plays == playTimes && ratingLayer) ratingLayer->SetActive(true);
    }
  }
  if (auto services = ServicesManager::Instance(); services && playTimes % kInterstitialEvery == 0) {
    services->ShowInterstitial();
  }
  if (gameState != GameState::Game) return;

  // The run's score, best score, level and coins reach the file together, before the screen shows
  // them.
  platform::SettingsStore::Batch end(Store());
  playerWon = won;
  if (OnGameOver.Count() > 0) OnGameOver.Invoke();
  SetCurrentGameState(GameState::GameOver);
  SetReward(won ? (score - startScore) / kRewardDivisor : 0);
  // The coins of a win are the player's as soon as the result shows them; the video's offer only
  // doubles them.
  if (won) SetCoins(stored::AddWithin(coins, reward, 0, keys::kMaxCoins));
  Store().SetInt(keys::kScore, score);
  if (score > stored::BestScore()) Store().SetInt(keys::kBestScore, score);
  // The game-over screen reads the stored score and best score, and the level not yet raised.
  if (gameOverUI) gameOverUI->GameOver(won);
  if (won) SetLevel(stored::NextLevel(level));
  Store().SetInt(keys::kLevel, level);
}

void GameManager::WatchAds() {
  if (auto services = ServicesManager::Instance()) services->ShowRewardedVideoAd(VIDEO_PLACE::REVIVE);
}

void GameManager::Revive() {
  if (playerWon) return;
  // The undone game over stays counted in playTimes; the run keeps its score, progress and key.
  if (player) player->Revive();
  SetCurrentGameState(GameState::Game);
}

void GameManager::Restart() {
  platform::SettingsStore::Batch next(Store());
  if (playerWon) {
    Store().SetInt(keys::kCoins, coins);
  } else {
    // The next attempt replays the same level from score 0.
    Store().SetInt(keys::kScore, 0);
  }
  engine::LoadScene(kGamePlaySceneIndex);
}

void GameManager::UpdateRing() {
  if (player) player->UpdateCutter();
}

void GameManager::OnDestroy() {
  Singleton<GameManager>::OnDestroy();
  // Only a game manager that read the stored coins may write them back: one destroyed before its
  // first frame holds 0 and would wipe the player's coins.
  if (attemptBegun_) Store().SetInt(keys::kCoins, coins);
}

// --- rewards -----------------------------------------------------------------------------------

void GameManager::GotOneKey() {
  keyState = KeyState::GOT;
  lastKeyRecord = playTimes;
  // The slots refresh while the stored count is still the old one; the animation shows the new one.
  if (gameOverUI) gameOverUI->UpdateKeyAmount();
  Store().SetInt(keys::kKeyAmount, stored::AddWithin(stored::Keys(), 1, 0, keys::kMaxKeys));
  if (gameOverUI) gameOverUI->ShowKeyAnimation();
}

void GameManager::UpdateRewardBox() {
  if (rewardPanel) rewardPanel->UpdateKeyAmount();
  if (gameOverUI) gameOverUI->UpdateKeyAmount();
}

void GameManager::GotCoins(int value) {
  SetCoins(stored::AddWithin(coins, value, 0, keys::kMaxCoins));
  if (auto ui = UIManager::Instance()) ui->PlayCoinEffect();
}

void GameManager::HideBox() {
  if (gameOverUI) gameOverUI->CloseBoxPanel();
}

void GameManager::OnVideoReward(VIDEO_PLACE place) {
  switch (place) {
    case VIDEO_PLACE::REVIVE:
      Revive();
      LogOnScreen("看视频复活");
      break;
    case VIDEO_PLACE::KEYS:
      LogOnScreen("看视频得钥匙");
      Store().SetInt(keys::kKeyAmount, kVideoKeys);  // set to three, not raised by three
      UpdateRewardBox();
      break;
    case VIDEO_PLACE::COINS:
      // The burst plays before the coin labels change.
      if (auto ui = UIManager::Instance()) ui->PlayCoinEffect();
      SetCoins(stored::AddWithin(coins, kVideoCoins, 0, keys::kMaxCoins));
      break;
    case VIDEO_PLACE::BOX:
      if (auto ui = UIManager::Instance()) ui->OpenBox();
      break;
    case VIDEO_PLACE::DOUBLE:
      if (gameOverUI) gameOverUI->RewardDouble();
      break;
    case VIDEO_PLACE::DEFAULT:
    default: break;
  }
}

void GameManager::LogOnScreen(std::string_view message) const {
  if (auto ui = UIManager::Instance()) ui->Log(message);
}

// --- bindings and tests ------------------------------------------------------------------------

engine::Method GameManager::FindMethod(std::string_view name) const {
  return FindIn(
      name,
      {engine::Bind("StartGame", &GameManager::StartGame), engine::Bind("WatchAds", &GameManager::WatchAds),
       engine::Bind("Restart", &GameManager::Restart), engine::Bind("UpdateRing", &GameManager::UpdateRing),
       engine::Bind("UpdateRewardBox", &GameManager::UpdateRewardBox),
       engine::Bind("HideBox", &GameManager::HideBox)},
      Singleton<GameManager>::FindMethod(name));
}

void GameManager::ResetStaticsForTests() {
  playTimes = 0;
  lastKeyRecord = 3;
  OnGameOver.Clear();
  OnCoinsChange.Clear();
}

}  // namespace spinward
