#pragma once
// The key chest panel and the prop box panel, built by their scene builders, in the game core's
// test world (a game manager with recording stand-ins of the panel switcher, the game-over screen
// and the ad services), over a small catalogue and reward folder written to a temporary assets
// root:
//   Skins/Pipes  pipe_1 (owned from the start), pipe_2, pipe_3, pipe_4
//   Skins/Rings  ring_1 (owned from the start), ring_2, ring_3
//   Rewards      coins_01 ... coins_<n> (amount 10 × i), prop, ring
// A case owns skins with Own(...) before it deals.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/scenes/ChestScreens.h"
#include "game/screens/RewardItem.h"
#include "game/screens/RewardPanel.h"
#include "game/shop/PrefabLibrary.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/game/core/CoreWorld.h"
#include "tests/support/TempDir.h"

namespace chest_test {

inline constexpr float kFrame = core_test::kFrame;

inline int Draw(int min, int max) {
  return engine::Random::Range(min, max);
}

inline std::string CoinName(int i) {
  return std::string(i < 10 ? "coins_0" : "coins_") + std::to_string(i);
}

// A fixed draw: the first seed whose draws, replayed by `draws`, are the ones a case asks for.
// `after` is what the generator gives next once those draws are made, so a test can check that the
// code under test made exactly these draws, no more, no fewer, in this order.
struct FixedDraws {
  std::uint64_t seed = 0;
  std::uint32_t after = 0;
};
inline FixedDraws SeedWhere(const std::function<bool()>& draws) {
  for (std::uint64_t seed = 1; seed < 500000; ++seed) {
    engine::Random::Seed(seed);
    if (draws()) return {seed, engine::Random::NextBits()};
  }
  ADD_FAILURE() << "no seed below 500000 gives these draws";
  return {};
}

struct WorldSetup {
  int coinRewards = 9;
  bool withServices = true;
};

class ChestWorld {
 public:
  explicit ChestWorld(WorldSetup setup = {}) : savedRoot_(engine::Assets::Root()) {
    WriteAssets(setup.coinRewards);
    engine::Assets::SetRoot(dir_.Path());
    spinward::PrefabLibrary::Register("model", std::make_shared<engine::Template>("model"));
    spinward::RewardItem::ResetStaticsForTests();
    core_test::WorldOptions options;
    options.withServices = setup.withServices;
    world = std::make_unique<core_test::CoreWorld>(options);
    world->Begin();
    canvas = &world->runtime.ActiveScene().Create("Canvas");
    chests = spinward::BuildKeyChestPanel(*canvas);
    box = spinward::BuildPropBoxPanel(*canvas);
    world->gm->rewardPanel = chests.panel;
  }
  ~ChestWorld() { engine::Assets::SetRoot(savedRoot_); }
  ChestWorld(const ChestWorld&) = delete;
  ChestWorld& operator=(const ChestWorld&) = delete;

  void Own(const std::vector<const char*>& skins) {
    for (const char* skin : skins) Store().SetInt(platform::settings_keys::UnlockedKey(skin), 1);
  }
  static platform::SettingsStore& Store() { return platform::SettingsStore::Instance(); }
  int Keys() const { return Store().GetInt(platform::settings_keys::kKeyAmount, 0); }
  void SetKeys(int keys) { Store().SetInt(platform::settings_keys::kKeyAmount, keys); }
  void Frames(float seconds) { world->Frame(static_cast<int>(seconds / kFrame + 0.5f)); }
  std::string Since(std::size_t from, const std::vector<std::string>& prefixes = {}) const {
    return world->Since(from, prefixes);
  }
  std::size_t Mark() const { return world->journal.size(); }
  // Writes a file under the assets root (`path` relative to it).
  void Write(const std::string& path, const std::string& text) { dir_.Write(path, text); }

  spinward::RewardPanel& Panel() { return *chests.panel; }
  spinward::RewardItem& Chest(std::size_t i) { return *chests.panel->items.at(i); }
  // Opens the chest panel as the game-over screen does (its enabling step deals).
  void OpenChests() { chests.root->SetActive(true); }

  std::unique_ptr<core_test::CoreWorld> world;
  engine::SceneObject* canvas = nullptr;
  spinward::KeyChestScreen chests;
  spinward::PropBoxScreen box;

 private:
  void WriteAssets(int coinRewards) {
    auto skin = [&](const std::string& folder, const std::string& name, bool owned, int price) {
      dir_.Write(folder + "/" + name + ".json", "{\"price\": " + std::to_string(price) + ", \"icon\": \"" +
                                                    name +
                                                    "\", \"isPreunlocked\": " + (owned ? "true" : "false") +
                                                    ", \"pipePrefabs\": [\"model\"]}");
    };
    skin("Skins/Pipes", "pipe_1", true, 0);
    for (int i = 2; i <= 4; ++i) skin("Skins/Pipes", "pipe_" + std::to_string(i), false, 100 * i);
    skin("Skins/Rings", "ring_1", true, 0);
    for (int i = 2; i <= 3; ++i) skin("Skins/Rings", "ring_" + std::to_string(i), false, 100 * i);
    for (int i = 1; i <= coinRewards; ++i) {
      dir_.Write("Rewards/" + CoinName(i) + ".json",
                 "{\"rtype\": \"COIN\", \"amount\": " + std::to_string(10 * i) + ", \"icon\": \"coin\"}");
    }
    dir_.Write("Rewards/prop.json", R"({"rtype": "PROP", "icon": "pipe_1", "skin": "pipe_1"})");
    dir_.Write("Rewards/ring.json", R"({"rtype": "RING", "icon": "ring_1", "skin": "ring_1"})");
  }

  TempDir dir_;
  std::filesystem::path savedRoot_;
};

}  // namespace chest_test
