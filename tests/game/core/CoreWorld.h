#pragma once
// A gameplay scene in a few lines for the game core's tests: a game manager wired to recording
// stand-ins of the HUD, the game-over screen, the key-chest panel, the panel switcher, the cutter
// and the pipe generator, over a fresh in-memory settings store. Every call the stand-ins receive
// goes into one journal, so a test can assert on the order across components.
//
// The scene is registered as the gameplay scene (index 1), so Restart() reloads it; the pointers
// below always name the current scene's components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/RewardPanel.h"
#include "game/screens/UIGame.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIManager.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace core_test {

using spinward::GameManager;
using GameState = spinward::GameManager::GameState;
using KeyState = spinward::GameManager::KeyState;
using Journal = std::vector<std::string>;

inline constexpr float kFrame = 1.0f / 60.0f;

inline platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

// Joined journal lines from `from` on, optionally only those starting with one of `prefixes`.
inline std::string Joined(const Journal& journal, std::size_t from = 0,
                          const std::vector<std::string>& prefixes = {}) {
  std::string out;
  for (std::size_t i = from; i < journal.size(); ++i) {
    bool keep = prefixes.empty();
    for (const std::string& prefix : prefixes) keep = keep || journal[i].rfind(prefix, 0) == 0;
    if (!keep) continue;
    if (!out.empty()) out += ' ';
    out += journal[i];
  }
  return out;
}

// The stored progress as one string, for snapshots taken in the middle of an operation.
inline std::string StoredProgress() {
  auto value = [](std::string_view key) {
    return Store().HasKey(key) ? std::to_string(Store().GetInt(key, 0)) : std::string("-");
  };
  return "score=" + value("score") + ",best=" + value("bestScore") + ",level=" + value("level") +
         ",coins=" + value("coins") + ",keys=" + value("key_amount");
}

struct Noting {
  Journal* journal = nullptr;
  void Note(const std::string& line) const {
    if (journal) journal->push_back(line);
  }
};

class RecUIGame : public spinward::UIGame, public Noting {
  ENGINE_COMPONENT(RecUIGame)
 public:
  int shownScore = -1, shownLevel = -1, shownBonus = -1;
  float shownFill = -1.0f;
  void SetScore(int value) override {
    shownScore = value;
    Note("hud.score=" + std::to_string(value));
  }
  void SetLevel(int value) override {
    shownLevel = value;
    Note("hud.level=" + std::to_string(value));
  }
  void SetBonus(int value) override {
    shownBonus = value;
    Note("hud.bonus=" + std::to_string(value));
  }
  void SetFill(float value) override {
    shownFill = value;
    Note("hud.fill");
  }
  void ShowFinishArrow() override { Note("hud.arrow"); }
};

class RecUIGameOver : public spinward::UIGameOver, public Noting {
  ENGINE_COMPONENT(RecUIGameOver)
 public:
  void GameOver(bool won) override {
    Note(std::string("over.GameOver(") + (won ? "won" : "lost") + ") " + StoredProgress());
  }
  void UpdateKeyAmount() override { Note("over.UpdateKeyAmount " + StoredProgress()); }
  void ShowKeyAnimation() override { Note("over.ShowKeyAnimation " + StoredProgress()); }
  void CloseBoxPanel() override { Note("over.CloseBoxPanel"); }
  void RewardDouble() override { Note("over.RewardDouble"); }
};

class RecRewardPanel : public spinward::RewardPanel, public Noting {
  ENGINE_COMPONENT(RecRewardPanel)
 public:
  void UpdateKeyAmount() override { Note("chests.UpdateKeyAmount " + StoredProgress()); }
};

class RecUIManager : public spinward::UIManager, public Noting {
  ENGINE_COMPONENT(RecUIManager)
 public:
  void SetPanels() override;
  void Log(std::string_view message) override { Note("ui.Log(" + std::string(message) + ")"); }
  void PlayCoinEffect() override { Note("ui.PlayCoinEffect"); }
  void OpenBox() override { Note("ui.OpenBox"); }
};

class RecPlayer : public spinward::PlayerController, public Noting {
  ENGINE_COMPONENT(RecPlayer)
 public:
  void Revive() override { Note("player.Revive"); }
  void UpdateCutter() override { Note("player.UpdateCutter"); }
};

class RecGenerator : public spinward::PipeGenerator, public Noting {
  ENGINE_COMPONENT(RecGenerator)
 public:
  void SpawnFinish() override { Note("gen.SpawnFinish"); }
};

class RecServices : public spinward::ServicesManager, public Noting {
  ENGINE_COMPONENT(RecServices)
 public:
  bool AdsEnabled() const override { return true; }
  void ShowInterstitial() override { Note("ads.Interstitial"); }
  void ShowRewardedVideoAd(spinward::VIDEO_PLACE place) override {
    Note("ads.Video(" + std::to_string(static_cast<int>(place)) + ")");
  }
};

// Counts its copies: the music template's stand-in.
class MusicProbe : public engine::Component, public Noting {
  ENGINE_COMPONENT(MusicProbe)
 protected:
  void OnCreate() override { Note("music.Create"); }
};

// A table of 30 levels: level n is worth 10n points and has no obstacles.
inline std::vector<spinward::LevelConfig> SimpleLevels() {
  std::vector<spinward::LevelConfig> levels(30);
  for (int i = 0; i < 30; ++i) levels[static_cast<std::size_t>(i)].score = 10 * (i + 1);
  return levels;
}

struct WorldOptions {
  bool withServices = true;
  bool withMusic = true;
  std::vector<spinward::LevelConfig> levels = SimpleLevels();
};

struct CoreWorld {
  using Options = WorldOptions;

  engine::LogCapture log;
  Journal journal;
  Options options;
  std::shared_ptr<engine::Template> servicesPrefab = std::make_shared<engine::Template>("Services");
  std::shared_ptr<engine::Template> musicPrefab = std::make_shared<engine::Template>("Music");
  // The runtime comes last: its teardown destroys the game manager, which still writes the store.
  engine::Runtime runtime;

  GameManager* gm = nullptr;
  RecUIGame* hud = nullptr;
  RecUIGameOver* over = nullptr;
  RecRewardPanel* chests = nullptr;
  RecUIManager* ui = nullptr;
  RecPlayer* player = nullptr;
  RecGenerator* generator = nullptr;
  engine::SceneObject* ratingLayer = nullptr;

  explicit CoreWorld(Options worldOptions = Options()) : options(std::move(worldOptions)) {
    GameManager::ResetStaticsForTests();
    spinward::Pipe::ReSetId();
    engine::Random::Seed(1);
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    servicesPrefab->Root().Add<RecServices>().journal = &journal;
    musicPrefab->Root().Add<MusicProbe>().journal = &journal;
    runtime.RegisterScene(0, "Boot", [](engine::Scene& scene) { scene.Create("Loading"); });
    runtime.RegisterScene(1, "GamePlay", [this](engine::Scene& scene) { Build(scene); });
  }

  // Loads the scene; the game manager's first frame has not run yet.
  void Load() {
    runtime.StartScene([this](engine::Scene& scene) { Build(scene); }, "GamePlay", 1);
  }
  // Loads the scene and runs its first frame (the beginning of the attempt).
  void Begin() {
    Load();
    Frame();
  }
  void Frame(int frames = 1) { runtime.Run(frames, kFrame); }

  std::string Since(std::size_t from, const std::vector<std::string>& prefixes = {}) const {
    return Joined(journal, from, prefixes);
  }

  void Build(engine::Scene& scene) {
    ui = &scene.Create("Canvas").Add<RecUIManager>();
    hud = &scene.Create("HUD").Add<RecUIGame>();
    over = &scene.Create("Game Over").Add<RecUIGameOver>();
    chests = &scene.Create("Key Chests").Add<RecRewardPanel>();
    player = &scene.Create("Cutter").Add<RecPlayer>();
    ratingLayer = &scene.Create("Rating Layer");
    ratingLayer->SetActive(false);
    gm = &scene.Create(std::string(spinward::kGameManagerObjectName)).Add<GameManager>();
    generator = &scene.Create("Pipe Generator").Add<RecGenerator>();
    for (Noting* noting : std::initializer_list<Noting*>{ui, hud, over, chests, player, generator}) {
      noting->journal = &journal;
    }
    gm->player = player;
    gm->gameUI = hud;
    gm->gameOverUI = over;
    gm->rewardPanel = chests;
    gm->ratingLayer = ratingLayer;
    gm->levels = options.levels;
    if (options.withServices) gm->servicesPrefab = servicesPrefab;
    if (options.withMusic) gm->musicPrefab = musicPrefab;
  }
};

inline void RecUIManager::SetPanels() {
  auto gm = GameManager::Instance();
  Note("ui.SetPanels(" + (gm ? std::to_string(static_cast<int>(gm->CurrentGameState())) : std::string("?")) +
       ")");
}

}  // namespace core_test
