// The skin cell and the shop screen: what a cell shows for each state of its entry, buying with
// coins, selecting, the purchase interstitials, and the shop's list and selector.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/ads/ServicesManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/ShopScreens.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/TrackWorld.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::GameManager;
using spinward::ShopItem;
using spinward::ShopManager;
using spinward::ShopType;

constexpr float kFrame = 1.0f / 60.0f;

class RecordingServices : public spinward::ServicesManager {
  ENGINE_COMPONENT(RecordingServices)
 public:
  int interstitials = 0;
  // Keeps the calls in order, so a test can compare the whole sequence of showing and hiding and
  // not just the last state.
  std::vector<bool> banner;
  void ShowInterstitial() override { ++interstitials; }
  void SetBannerActive(bool active) override { banner.push_back(active); }
};

// Counts the game manager's UpdateRing calls (the cutter's ring refresh).
class RecordingPlayer : public spinward::PlayerController {
  ENGINE_COMPONENT(RecordingPlayer)
 public:
  int ringUpdates = 0;
  // Does not call the base method, so a refresh changes nothing but this count.
  void UpdateCutter() override { ++ringUpdates; }
};

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

// Members are destroyed in reverse order of declaration, so the runtime goes before the templates,
// the assets and the log capture it was used with. Keep new members that scenes depend on above
// the runtime. The raw pointers are set by Start and refer to the scene it built last.
struct Shop : ::testing::Test {
  engine::LogCapture log;
  harness::TempAssets assets;
  harness::Templates templates;
  engine::Runtime runtime;
  engine::SceneObject* canvas = nullptr;
  RecordingPlayer* player = nullptr;
  ShopManager* shop = nullptr;  // with a shop screen

  // Settings and static state outlive a single test, so both are replaced here. The interstitial
  // tests rely on it: they expect the first purchase to be number one of a pair.
  Shop() {
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    ShopItem::ResetStaticsForTests();
    GameManager::ResetStaticsForTests();
    assets.Write("Skins/Rings/ring_a.json", harness::SkinJson(true, "\"test_cutter\"", 0));
    // Written out by hand because this entry needs its own background colour. It has no field that
    // makes it owned, which leaves it locked until "ring_b_unlocked" is stored as 1.
    assets.Write("Skins/Rings/ring_b.json",
                 R"({"price": 100, "bgColor": [1, 0.5, 0.25, 1], "pipePrefabs": ["test_cutter"]})");
    assets.Write("Skins/Rings/ring_c.json", harness::SkinJson(false, "\"test_cutter\"", 250));
    assets.Write("Skins/Pipes/pipe_a.json", harness::SkinJson(true, "\"test_prop\"", 0));
    assets.Write("Skins/Pipes/pipe_b.json", harness::SkinJson(false, "\"test_prop\"", 300));
    // No pipe selection is stored, so tests on "skin_selected" start from a missing key.
    Store().SetString("ring_selected", "ring_a");
  }
  // Ends the scene while all the members are still alive. Left to the members' own destruction, it
  // would happen after this body.
  ~Shop() override { runtime.Shutdown(); }

  // A fresh scene: game manager, cutter, ad services (unless left out), a canvas and, when asked,
  // the shop screen on it; one frame run.
  void Start(bool withServices = true, bool withShop = false) {
    // Start may be called again within a test. The services and the player are then new objects
    // with counters at zero, while the settings store and the statics of ShopItem carry over,
    // which is how a test plays through a scene change.
    runtime.StartScene([&](engine::Scene& scene) {
      auto& manager = scene.Create("Game Manager").Add<GameManager>();
      manager.levels = {spinward::LevelConfig{100, {}, 0}};
      auto& cutter = scene.Create("Cutter").Add<RecordingPlayer>();
      manager.player = cutter;
      player = &cutter;
      if (withServices) scene.Create("Services").Add<RecordingServices>();
      canvas = &scene.Create("Canvas");
      canvas->Add<engine::Canvas>();
      shop = withShop ? &spinward::BuildShopScreen(*canvas) : nullptr;
    });
    runtime.Step(kFrame);
  }
  GameManager& Manager() const { return *GameManager::Instance(); }
  RecordingServices* Services() const {
    // The cast gives null when there is no services object, so a test begun with Start(false) must
    // not call through the result.
    return dynamic_cast<RecordingServices*>(spinward::ServicesManager::Instance().Get());
  }
  // Builds a new cell on every call, even for a name used before. What a second cell shows
  // therefore comes from the entry and the settings store, not from an earlier cell. Needs a prior
  // Start for the canvas.
  ShopItem& Cell(std::string_view name) {
    ShopItem& cell = spinward::BuildSkinCell(*canvas);
    // Set before SetItem, and also needed to find the folder the entry is loaded from.
    cell.shopType = spinward::TypeOfEntry(name);
    // The result is dereferenced unchecked, so the name must be one of the five entries the
    // constructor writes.
    cell.SetItem(*spinward::catalogue::LoadEntry(spinward::CatalogueFolder(cell.shopType), name));
    return cell;
  }
};

// An entry counts as owned when its file says so or when the stored number is exactly 1. The
// stored 2 guards against reading the number as a plain true or false.
TEST_F(Shop, ACellShowsPriceColourAndTheLockOrTheOwnedLook) {
  struct Case {
    const char* entry;
    std::optional<int> stored;  // "<entry>_unlocked"
    bool locked;
    const char* price;
  };
  const Case cases[] = {
      {"ring_a", std::nullopt, false, "0"},  // pre-unlocked
      {"ring_b", std::nullopt, true, "100"},
      {"ring_b", 1, false, "100"},
      {"ring_b", 2, true, "100"},  // only 1 means owned
      {"ring_c", 0, true, "250"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " stored " + (c.stored ? std::to_string(*c.stored) : "-"));
    // ring_b appears three times in the table, so the number left by the case before has to go.
    Store().DeleteKey(std::string(c.entry) + "_unlocked");
    if (c.stored) Store().SetInt(std::string(c.entry) + "_unlocked", *c.stored);
    ShopItem& cell = Cell(c.entry);
    EXPECT_EQ(cell.locker->ActiveSelf(), c.locked);
    EXPECT_EQ(cell.priceText->text, c.price);
    // Compares two truths: the icon wears the unlocked material exactly when the entry is not
    // locked.
    EXPECT_EQ(cell.iconImage->material == cell.unlockMat, !c.locked);
    EXPECT_NE(cell.iconImage->sprite, nullptr);
  }
  EXPECT_EQ(Cell("ring_b").bg->color, engine::vec4(1.0f, 0.5f, 0.25f, 1.0f));
}

TEST_F(Shop, ALockedEntryShownAfterAnOwnedOneKeepsTheOwnedLookUnderTheLock) {
  Start();
  ShopItem& cell = Cell("ring_a");
  // Reuses the cell on purpose. A second call to Cell would build a new one, whose icon has not
  // been given the unlocked material. SetItem puts the lock back for ring_c but does not restore
  // the icon's material, so code that reuses cells must expect this mix.
  cell.SetItem(*spinward::catalogue::LoadEntry(spinward::catalogue::kRingsFolder, "ring_c"));
  EXPECT_TRUE(cell.locker->ActiveSelf());
  EXPECT_EQ(cell.iconImage->material, cell.unlockMat) << "only unlocking sets the material";
  EXPECT_EQ(cell.Item()->name, "ring_c");
}

// The price, the skin and its selection are one transaction: what the file holds while the purchase
// runs (when the coin labels hear of it) is the state before it, and after it all of it.
TEST_F(Shop, APurchaseReachesTheFileWholeOrNotAtAll) {
  TempDir dir;
  // This store is given a folder and replaces the fixture's, so the ring selection made by the
  // constructor has to be written again. It must be in place before Start, so that the scene works
  // on it from the beginning.
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(dir.Path()));
  Store().SetString("ring_selected", "ring_a");
  Start();
  // Done before subscribing, so that only what the purchase itself announces is recorded.
  Manager().SetCoins(257);
  // Opens a second store on the same folder, which shows what has reached the file and not what
  // the live store holds in memory. The defaults -1, 0 and "-" make a missing value visible in the
  // text.
  auto onDisk = [&] {
    const platform::SettingsStore disk(dir.Path());
    return std::to_string(disk.GetInt("coins", -1)) + " coins, ring_c " +
           std::to_string(disk.GetInt("ring_c_unlocked", 0)) + ", " + disk.GetString("ring_selected", "-");
  };
  std::vector<std::string> seen;
  const int id = GameManager::OnCoinsChange.Subscribe([&] { seen.push_back(onDisk()); });
  Cell("ring_c").HandleButtonPress();
  // The callback refers to local variables of this test while the event is static, so it must be
  // removed before they go out of scope.
  GameManager::OnCoinsChange.Unsubscribe(id);
  seen.push_back(onDisk());
  // 257 - 250 = 7. The list also fixes the number of announcements: one during the purchase, then
  // the line added by hand afterwards. If the store were saved step by step, the first line could
  // show the coins already taken with ring_c still locked.
  EXPECT_EQ(seen, (std::vector<std::string>{"257 coins, ring_c 0, ring_a", "7 coins, ring_c 1, ring_c"}));
}

TEST_F(Shop, PressingALockedCellBuysItOnlyWhenTheCoinsCoverThePrice) {
  struct Case {
    const char* entry;
    int coins;
    int coinsAfter;
    bool bought;
  };
  const Case cases[] = {
      {"ring_b", 99, 99, false},
      {"ring_b", 100, 0, true},  // exactly the price
      {"ring_c", 257, 7, true},
      {"pipe_b", 0, 0, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " with " + std::to_string(c.coins));
    const std::string key(spinward::SelectedKey(spinward::TypeOfEntry(c.entry)));
    Store().DeleteKey(std::string(c.entry) + "_unlocked");
    // Without this, the fixture's ring_a, or the skin bought in the case before, would still be
    // stored and a refused purchase could not be told by "-".
    Store().DeleteKey(key);
    Manager().SetCoins(c.coins);
    // The player lives through all the cases, so only the difference in its count belongs to this
    // one.
    const int updatesBefore = player->ringUpdates;
    ShopItem& cell = Cell(c.entry);
    cell.HandleButtonPress();
    EXPECT_EQ(Manager().Coins(), c.coinsAfter);
    EXPECT_EQ(Store().GetInt(std::string(c.entry) + "_unlocked", 0), c.bought ? 1 : 0);
    EXPECT_EQ(Store().GetString(key, "-"), c.bought ? c.entry : "-") << "a purchase selects the skin";
    EXPECT_EQ(cell.locker->ActiveSelf(), !c.bought);
    EXPECT_EQ(cell.iconImage->material == cell.unlockMat, c.bought);
    // Buying also selects, and only a ring is refreshed in the running scene.
    EXPECT_EQ(player->ringUpdates - updatesBefore, c.bought && cell.shopType == ShopType::RING ? 1 : 0);
  }
}

// unlockTimes goes 0, 1, then 2, where the interstitial is shown and the count returns to 0. The
// third purchase makes it 1 again. The counter is static, so the pair can be completed in a later
// scene.
TEST_F(Shop, EverySecondPurchaseOfTheRunIsFollowedByOneInterstitialAcrossSceneLoads) {
  Start();
  Manager().SetCoins(10000);
  Cell("ring_b").HandleButtonPress();
  EXPECT_EQ(Services()->interstitials, 0);
  Cell("ring_c").HandleButtonPress();
  EXPECT_EQ(Services()->interstitials, 1);
  Cell("pipe_b").HandleButtonPress();
  EXPECT_EQ(Services()->interstitials, 1) << "the third purchase starts the next pair";
  // Pressing owned cells costs nothing and counts for nothing.
  Cell("ring_b").HandleButtonPress();
  Cell("ring_a").HandleButtonPress();
  EXPECT_EQ(Manager().Coins(), 10000 - 100 - 250 - 300);
  EXPECT_EQ(ShopItem::unlockTimes, 1);

  // The next scene's first purchase completes the pair.
  Store().DeleteKey("ring_c_unlocked");
  Start();
  Manager().SetCoins(1000);
  Cell("ring_c").HandleButtonPress();
  // One, not two: the second Start created new services whose count began at zero.
  EXPECT_EQ(Services()->interstitials, 1);
  EXPECT_EQ(ShopItem::unlockTimes, 0);
}

TEST_F(Shop, WithoutAdServicesPurchasesGoOnCountingTowardsTheInterstitial) {
  Start(false);
  Manager().SetCoins(1000);
  Cell("ring_b").HandleButtonPress();
  Cell("ring_c").HandleButtonPress();
  // Reaching 2 does not clear the count when there is nobody to show the interstitial; only
  // showing one starts a new pair. The purchases themselves are unaffected: 1000 - 100 - 250 =
  // 650.
  EXPECT_EQ(ShopItem::unlockTimes, 2);
  EXPECT_EQ(Manager().Coins(), 650);
}

TEST_F(Shop, SelectingAnOwnedCellStoresItAndRefreshesOnlyTheRing) {
  Start();
  Manager().SetCoins(40);
  const int updatesBefore = player->ringUpdates;
  // pipe_a is owned from the start, so the press only selects. The "-" default would show if
  // nothing had been stored.
  Cell("pipe_a").HandleButtonPress();
  EXPECT_EQ(Store().GetString("skin_selected", "-"), "pipe_a");
  EXPECT_EQ(player->ringUpdates, updatesBefore) << "a pipe skin waits for the next scene load";
  Cell("ring_a").HandleButtonPress();
  EXPECT_EQ(Store().GetString("ring_selected", "-"), "ring_a");
  EXPECT_EQ(player->ringUpdates, updatesBefore + 1);
  EXPECT_EQ(Manager().Coins(), 40);
}

TEST_F(Shop, OpeningTheShopListsItsKindAndMarksTheStoredSelection) {
  struct Case {
    ShopType type;
    std::optional<std::string> stored;
    const char* title;
    std::vector<std::string> cells;
    const char* marked;
  };
  const Case cases[] = {
      {ShopType::RING, "ring_b", "SELECT RING", {"ring_a", "ring_b", "ring_c"}, "ring_b"},
      // Nothing stored: the first entry listed is marked, and its name is stored.
      {ShopType::PIPE, std::nullopt, "SELECT PIPE", {"pipe_a", "pipe_b"}, "pipe_a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string key(spinward::SelectedKey(c.type));
    Store().DeleteKey(key);
    if (c.stored) Store().SetString(key, *c.stored);
    // Each case needs a new scene, because a shop builds its list once, for the type it is first
    // opened with.
    Start(true, true);
    ShopManager& shop = *this->shop;
    EXPECT_FALSE(shop.Owner().ActiveSelf()) << "the shop waits for its type before building";
    // Gives the selector a wrong scale before the first opening, so that the check for 1 below
    // proves that the shop resets it when attaching it to the marked cell.
    shop.selector->Owner().transform.SetLocalScale(engine::vec3(2.0f));
    if (c.type == ShopType::RING) {
      shop.SetRingActive();
    } else {
      shop.SetPipeActive();
    }
    EXPECT_EQ(shop.title->text, c.title);
    std::vector<std::string> names;
    engine::SceneObject* markedCell = nullptr;
    // The selector must sit under a cell and not beside the cells: any child of the list without a
    // ShopItem fails the check below.
    for (engine::SceneObject* child : shop.contentTransform->Children()) {
      ShopItem* cell = child->Get<ShopItem>();
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->shopType, c.type);
      names.push_back(cell->Item()->name);
      if (cell->Item()->name == c.marked) markedCell = child;
    }
    EXPECT_EQ(names, c.cells);
    ASSERT_NE(markedCell, nullptr);
    EXPECT_EQ(shop.selector->Owner().Parent(), markedCell);
    EXPECT_EQ(shop.selector->anchorMin, engine::vec2(0.5f));
    EXPECT_EQ(shop.selector->anchorMax, engine::vec2(0.5f));
    EXPECT_EQ(shop.selector->anchoredPosition, engine::vec2(0.0f));
    EXPECT_EQ(shop.selector->Owner().transform.LocalScale(), engine::vec3(1.0f));
    EXPECT_EQ(Store().GetString(key, "-"), c.marked);

    // Later openings only toggle the banner; the list stays as it was built.
    shop.Owner().SetActive(false);
    // In the ring case this asks for the other kind. The list still has its 3 rings, not the 2
    // pipes, and in the pipe case 2 cells, not 4.
    shop.SetPipeActive();
    EXPECT_EQ(shop.contentTransform->Children().size(), c.cells.size());
    // Opened, closed, opened again. Switching the shop's object off is enough to hide the banner.
    EXPECT_EQ(Services()->banner, (std::vector<bool>{true, false, true}));
  }
}

}  // namespace
