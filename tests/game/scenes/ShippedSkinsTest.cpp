// The shipped skin catalogue as a player meets it: enough skins of each kind, the right ones owned
// from the start, every skin built from templates of its own kind (and a pipe skin's props laid by
// a configuration of its name), and prices a player reaches one after another.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/LevelTable.h"
#include "game/scenes/Templates.h"
#include "game/shop/PrefabLibrary.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/TrackData.h"

namespace {

namespace catalogue = spinward::catalogue;
using spinward::PrefabKind;
using spinward::PrefabLibrary;
using spinward::ShopItemData;

struct Shipped : ::testing::Test {
  engine::LogCapture log;
  Shipped() {
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
    spinward::RegisterGameTemplates();
  }
};

TEST_F(Shipped, EachKindHasEightSkinsBuiltFromTemplatesOfItsKind) {
  std::set<std::string> configured;
  for (const auto& config : spinward::LoadPropConfigs()) configured.insert(config.name);
  struct Kind {
    std::string_view folder;
    PrefabKind templates;
    std::set<std::string> ownedFromStart;
  };
  for (const Kind& kind : {Kind{catalogue::kPipesFolder, PrefabKind::Prop, {"pipe_0_random", "pipe_1"}},
                           Kind{catalogue::kRingsFolder, PrefabKind::Cutter, {"ring_0_random", "ring_1"}}}) {
    SCOPED_TRACE(std::string(kind.folder));
    const std::vector<ShopItemData> entries = catalogue::LoadFolder(kind.folder);
    EXPECT_GE(entries.size(), 8u);
    std::set<std::string> owned;
    for (const ShopItemData& entry : entries) {
      SCOPED_TRACE(entry.name);
      if (entry.isPreunlocked) owned.insert(entry.name);
      EXPECT_FALSE(entry.pipePrefabNames.empty());
      for (const std::string& name : entry.pipePrefabNames) {
        EXPECT_TRUE(PrefabLibrary::Find(name)) << name;
        EXPECT_EQ(PrefabLibrary::KindOf(name), kind.templates) << name;
      }
      if (kind.templates == PrefabKind::Prop && entry.name != catalogue::kRandomPipe) {
        EXPECT_TRUE(configured.contains(entry.name)) << "no prop configuration";
      }
    }
    EXPECT_EQ(owned, kind.ownedFromStart);
  }
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Error)) << "a skin that does not load logs an error";
}

// Coins for winning the levels first..last in a row, each scored exactly to its target.
int CoinsForLevels(const std::vector<spinward::LevelConfig>& levels, std::size_t first, std::size_t last) {
  int coins = 0;
  for (std::size_t i = first; i <= last && i < levels.size(); ++i) {
    coins += levels[i].score / spinward::GameManager::kRewardDivisor;
  }
  return coins;
}

TEST_F(Shipped, PricesKeepTheShopAGoalFromTheFirstMinutesOnward) {
  const std::vector<spinward::LevelConfig> levels = spinward::LoadLevelTable();
  ASSERT_GE(levels.size(), 10u);
  std::vector<int> prices;
  for (std::string_view folder : {catalogue::kPipesFolder, catalogue::kRingsFolder}) {
    for (const ShopItemData& entry : catalogue::LoadFolder(folder)) {
      if (!entry.isPreunlocked) prices.push_back(entry.price);
    }
  }
  ASSERT_FALSE(prices.empty());
  std::sort(prices.begin(), prices.end());
  // The first skin is bought after the first ten levels, with nothing but the wins' coins.
  EXPECT_LE(prices.front(), CoinsForLevels(levels, 0, 9));
  // The dearest is still out of reach after winning the whole table once: a goal beyond the hour.
  EXPECT_GT(prices.back(), CoinsForLevels(levels, 0, levels.size() - 1));
  // No two skins cost the same, and each is within a few wins of the one before.
  for (std::size_t i = 1; i < prices.size(); ++i) {
    EXPECT_LT(prices[i - 1], prices[i]);
    EXPECT_LE(prices[i] - prices[i - 1], 600) << "a gap between " << prices[i - 1] << " and " << prices[i];
  }
}

}  // namespace
