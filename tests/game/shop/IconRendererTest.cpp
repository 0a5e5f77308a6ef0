// Skin pictures rendered from the skins' own meshes, and their cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <unistd.h>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/scenes/Templates.h"
#include "game/shop/IconRenderer.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinIcons.h"

namespace {

namespace catalogue = spinward::catalogue;
using spinward::RenderedIcon;
using spinward::ShopItemData;

// Works on the shipped skins with the game's real templates, and keeps cached pictures in a
// directory of its own.
struct Icons : ::testing::Test {
  engine::LogCapture log;
  // The process id in the name keeps test processes running side by side out of each other's
  // cache.
  std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("spinward-icons-" + std::to_string(::getpid()));
  Icons() {
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
    spinward::RegisterGameTemplates();
    // Clears what an earlier process with the same id may have left, so the first picture in a
    // test is rendered and not read back.
    std::filesystem::remove_all(cache);
  }
  ~Icons() override { std::filesystem::remove_all(cache); }

  static ShopItemData Entry(std::string_view folder, std::string_view name) {
    std::optional<ShopItemData> entry = catalogue::LoadEntry(folder, name);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a missing entry fails the test and comes back empty.
    EXPECT_TRUE(entry) << name;
    return entry ? *entry : ShopItemData{};
  }
};

// Counts pixels with alpha above 128 in a rectangle whose right and bottom edges are excluded.
// Pixels are four bytes each, row by row with alpha last: at size 10, the pixel x 2, y 1 has its
// alpha at (10 + 2) * 4 + 3 = 51.
int Opaque(const RenderedIcon& icon, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      count += icon.rgba[static_cast<std::size_t>((y * icon.size + x) * 4 + 3)] > 128;
  }
  return count;
}

TEST_F(Icons, EverySkinWithModelsGetsAPictureOfItsOwn) {
  std::set<std::vector<std::uint8_t>> pictures;
  int rendered = 0;
  for (std::string_view folder : {catalogue::kPipesFolder, catalogue::kRingsFolder}) {
    for (const ShopItemData& entry : catalogue::LoadFolder(folder)) {
      SCOPED_TRACE(entry.name);
      const RenderedIcon icon = spinward::EntryIcon(entry, {});
      ASSERT_FALSE(icon.Empty());
      ASSERT_EQ(icon.size, spinward::kIconSize);
      const int all = Opaque(icon, 0, 0, icon.size, icon.size);
      // Together with the next check this wants the model to cover more than 5% and less than 90%
      // of the square.
      EXPECT_GT(all, icon.size * icon.size / 20) << "the model fills a good part of the square";
      EXPECT_LT(all, icon.size * icon.size * 9 / 10) << "and leaves the cell's colour round it";
      EXPECT_EQ(Opaque(icon, 0, 0, icon.size, 3), 0) << "framed with a margin";
      // The random entries are rendered and counted but kept out of the set, as their pictures
      // need not be unique.
      if (!entry.name.ends_with("_random")) pictures.insert(icon.rgba);
      ++rendered;
    }
  }
  // The 2 stands for the random entry of each folder. The set drops equal pictures, so two skins
  // that look alike make it smaller than expected.
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(rendered - 2)) << "no two skins look the same";
  // A ring seen tipped towards the viewer: solid round its rim, open in its middle.
  const RenderedIcon ring = spinward::EntryIcon(Entry(catalogue::kRingsFolder, "ring_1"), {});
  const int c = ring.size / 2;
  EXPECT_EQ(Opaque(ring, c - 6, c - 4, c + 6, c + 4), 0) << "the ring's hole";
  EXPECT_GT(Opaque(ring, 0, c - 4, c / 2, c + 4), 0) << "the ring's left side";
}

// A cached picture may be used only while both its file and the skin it was made from are
// unchanged; in any other case it is rendered and stored anew.
TEST_F(Icons, ThePictureIsReadBackFromTheCacheUntilItsModelChanges) {
  const ShopItemData gear = Entry(catalogue::kRingsFolder, "ring_2");
  const RenderedIcon first = spinward::EntryIcon(gear, cache);
  ASSERT_FALSE(first.Empty());
  EXPECT_FALSE(first.fromCache);
  const std::filesystem::path file = cache / "icons" / "ring_2.icon";
  ASSERT_TRUE(std::filesystem::exists(file));

  const RenderedIcon again = spinward::EntryIcon(gear, cache);
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.rgba, first.rgba);

  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  // Each round ends with the file rewritten, so the next damage starts from a good one.
  const Damage damages[] = {
      {"cut short", [&] { std::filesystem::resize_file(file, 100); }},
      {"grown", [&] { std::ofstream(file, std::ios::app | std::ios::binary) << "extra"; }},
      {"not an icon file", [&] { std::ofstream(file, std::ios::trunc) << "hello"; }},
      {"removed", [&] { std::filesystem::remove(file); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    damage.apply();
    const RenderedIcon healed = spinward::EntryIcon(gear, cache);
    EXPECT_FALSE(healed.fromCache);
    // Compared byte for byte, which also requires rendering the same skin twice to give identical
    // pixels.
    EXPECT_EQ(healed.rgba, first.rgba);
    EXPECT_TRUE(spinward::EntryIcon(gear, cache).fromCache) << "rewritten";
  }

  // The skin changed under the same name: the cached picture is stale and it is rendered anew.
  struct Change {
    const char* what;
    std::function<void(ShopItemData&)> apply;
  };
  const Change changes[] = {
      {"another model",
       [&](ShopItemData& e) { e.pipePrefabs = Entry(catalogue::kRingsFolder, "ring_5").pipePrefabs; }},
      {"recoloured", [](ShopItemData& e) { e.bgColor = engine::vec4(0.9f, 0.2f, 0.1f, 1.0f); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ASSERT_TRUE(spinward::EntryIcon(gear, cache).fromCache);
    // Changes a copy that keeps the name ring_2, and with it the cache file, so only the contents
    // can reveal that the picture is out of date.
    ShopItemData changed = gear;
    change.apply(changed);
    const RenderedIcon redrawn = spinward::EntryIcon(changed, cache);
    EXPECT_FALSE(redrawn.fromCache);
    EXPECT_NE(redrawn.rgba, first.rgba);
    EXPECT_TRUE(spinward::EntryIcon(changed, cache).fromCache) << "the new picture is the one kept";
    // There is one cache file per name and it now holds the changed picture; rendering the
    // original again restores it for the check that opens the next round.
    spinward::EntryIcon(gear, cache);
  }
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

TEST_F(Icons, WithoutTemplatesOrModelsThePictureIsDrawn) {
  // EntryIcon does render a random entry when called directly, as the first test shows, but
  // SkinIcon gives the drawn picture for this name.
  EXPECT_EQ(spinward::SkinIcon("ring_0_random"), spinward::DrawnSkinIcon("ring_0_random"));
  EXPECT_EQ(spinward::SkinIcon("ring_99"), spinward::DrawnSkinIcon("ring_99")) << "no such entry";
  EXPECT_NE(spinward::SkinIcon("ring_3"), spinward::DrawnSkinIcon("ring_3"))
      << "rendered once templates exist";
  ShopItemData empty;
  empty.name = "pipe_empty";
  // An entry with no templates gives an empty picture, which callers must check for before reading
  // pixels.
  EXPECT_TRUE(spinward::EntryIcon(empty, cache).Empty());
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Error));
}

}  // namespace
