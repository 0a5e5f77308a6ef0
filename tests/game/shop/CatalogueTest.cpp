// The skin catalogue: the owned flag in the stored settings, the random template of an entry,
// loading by name and by folder, and the rules every entry is checked against.

#include <filesystem>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/shop/PrefabLibrary.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinIcons.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using spinward::ShopItemData;
namespace catalogue = spinward::catalogue;

// Every test gets its own temporary assets folder, log capture and template set, so entries
// written by one test cannot show up in another.
struct Catalogue : ::testing::Test {
  engine::LogCapture log;
  harness::TempAssets assets;
  harness::Templates templates;  // registers test_prop, test_flower and test_cutter

  // A fresh store means no skin is owned through a stored flag when a test begins.
  Catalogue() { platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>()); }
  platform::SettingsStore& Store() { return platform::SettingsStore::Instance(); }
};

// The stored value counts only when it is exactly 1: 2 and -1 leave the skin locked, so a plain
// non-zero test would fail here. The pre-unlocked flag wins over whatever is stored, even a 0.
TEST_F(Catalogue, OnlyAStoredOneOrThePreunlockedFlagMeansOwned) {
  struct Case {
    bool preunlocked;
    std::optional<int> stored;
    bool owned;
  };
  const Case cases[] = {
      {false, std::nullopt, false}, {false, 0, false},          {false, 1, true}, {false, 2, false},
      {false, -1, false},           {true, std::nullopt, true}, {true, 0, true},  {true, 2, true},
  };
  for (const Case& c : cases) {
    ShopItemData item;
    item.name = "pipe_9";
    item.isPreunlocked = c.preunlocked;
    // All cases share one key, so the value left by the case before must go, or "nothing stored"
    // would never be tested.
    Store().DeleteKey("pipe_9_unlocked");
    if (c.stored) Store().SetInt("pipe_9_unlocked", *c.stored);
    EXPECT_EQ(item.IsUnlocked(), c.owned) << "preunlocked " << c.preunlocked << " stored "
                                          << (c.stored ? std::to_string(*c.stored) : "nothing");
  }
}

TEST_F(Catalogue, WritingTheFlagStoresOneOrZeroUnderTheNameAndNothingElse) {
  ShopItemData item;
  item.name = "ring_4";
  item.SetIsUnlocked(true);
  // The default of -1 tells a stored value from a missing key; with a default of 0 the check for a
  // written 0 below would pass even if nothing had been written.
  EXPECT_EQ(Store().GetInt("ring_4_unlocked", -1), 1);
  EXPECT_TRUE(item.IsUnlocked());
  item.SetIsUnlocked(false);
  EXPECT_EQ(Store().GetInt("ring_4_unlocked", -1), 0);
  EXPECT_FALSE(item.IsUnlocked());
  // A pre-unlocked entry stays owned after false is written to it.
  item.isPreunlocked = true;
  // The write still reaches the store as 0; only the answer of IsUnlocked is overruled by the
  // flag.
  item.SetIsUnlocked(false);
  EXPECT_EQ(Store().GetInt("ring_4_unlocked", -1), 0);
  EXPECT_TRUE(item.IsUnlocked());
}

TEST_F(Catalogue, PipePrefabDrawsAnewAtEveryRead) {
  ShopItemData item;
  item.pipePrefabs = {templates.prop, templates.flower, templates.cutter};
  engine::Random::Seed(3);
  std::set<const engine::Template*> seen;
  // Forty draws over three templates miss one of them with a chance of about 3 in 10 million, and
  // the fixed seed makes the outcome the same on every run.
  for (int i = 0; i < 40; ++i) seen.insert(item.PipePrefab().get());
  EXPECT_EQ(seen.size(), 3u);
  // The same seed gives the same sequence: one integer draw per read.
  engine::Random::Seed(11);
  const engine::Template* first = item.PipePrefab().get();
  engine::Random::Seed(11);
  // Replays the seed with a bare Range over the list, which gives an index from 0 to 2, and must
  // land on the same template. A different kind of draw inside PipePrefab, or an extra one before
  // it, would shift the sequence that seeded tests rely on.
  EXPECT_EQ(item.PipePrefabs()[static_cast<std::size_t>(engine::Random::Range(0, 3))].get(), first);
}

// An empty template list must not be indexed: the read gives null, and the error names the entry
// so its file can be found.
TEST_F(Catalogue, AnEntryWithoutTemplatesGivesNoneAndSaysSo) {
  ShopItemData item;
  item.name = "pipe_7";
  EXPECT_EQ(item.PipePrefab(), nullptr);
  EXPECT_TRUE(log.Contains("pipe_7", engine::LogLevel::Error));
}

// Byte order compares character by character, not by number: "pipe_10" comes before "pipe_2"
// because '1' is less than '2', and "pipe_0_random" comes before both. The files are written in
// another order, so the result cannot come from the order of creation.
TEST_F(Catalogue, EntriesLoadByNameAndByFolderInByteOrder) {
  assets.Write("Skins/Pipes/pipe_1.json",
               R"({"price": 0, "isPreunlocked": true, "icon": "p1", "bgColor": [0.5, 0.25, 1, 1],
                   "pipePrefabs": ["test_prop", "test_flower"]})");
  assets.Write("Skins/Pipes/pipe_0_random.json", R"({"isPreunlocked": true, "pipePrefabs": ["test_prop"]})");
  assets.Write("Skins/Pipes/pipe_10.json", R"({"price": 900, "pipePrefabs": ["test_prop"]})");
  assets.Write("Skins/Pipes/pipe_2.json", R"({"price": 300, "pipePrefabs": ["test_prop"]})");
  std::optional<ShopItemData> one = catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_1");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->name, "pipe_1");
  EXPECT_EQ(one->Icon(), "p1");
  EXPECT_EQ(one->bgColor, engine::vec4(0.5f, 0.25f, 1, 1));
  // Templates compare by pointer, so the names in the file must resolve to the very objects the
  // fixture registered, in the order listed.
  EXPECT_EQ(one->PipePrefabs(), (std::vector<spinward::TemplatePtr>{templates.prop, templates.flower}));
  std::optional<ShopItemData> two = catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_2");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->Price(), 300);
  EXPECT_FALSE(two->isPreunlocked);
  // Fields left out of the file take defaults: locked, and a background of opaque white.
  EXPECT_EQ(two->bgColor, engine::vec4(1.0f));

  std::vector<std::string> names;
  for (const ShopItemData& item : catalogue::LoadFolder(catalogue::kPipesFolder)) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"pipe_0_random", "pipe_1", "pipe_10", "pipe_2"}));
  // Makes pipe_10 owned through the store, while pipe_0_random and pipe_1 are owned through their
  // files. Only pipe_2 drops out of the list below, and the order of the rest stays the same.
  Store().SetInt("pipe_10_unlocked", 1);
  names.clear();
  for (const ShopItemData& item : catalogue::LoadUnlocked(catalogue::kPipesFolder))
    names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"pipe_0_random", "pipe_1", "pipe_10"}));
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
}

// A folder is read once, and again whenever what it says may have changed.
TEST_F(Catalogue, AFolderIsReadAgainOnceAFileOfItOrATemplateChanges) {
  assets.Write("Skins/Pipes/pipe_1.json", R"({"price": 10, "pipePrefabs": ["test_prop"]})");
  // Asks for the folder anew at each call, so each comparison below shows whether the catalogue
  // noticed the change just made. Prices come in name order, pipe_1 first.
  auto prices = [] {
    std::vector<int> out;
    for (const ShopItemData& item : catalogue::LoadFolder(catalogue::kPipesFolder))
      out.push_back(item.Price());
    return out;
  };
  ASSERT_EQ(prices(), (std::vector<int>{10}));
  assets.Write("Skins/Pipes/pipe_2.json", R"({"price": 20, "pipePrefabs": ["test_prop"]})");
  EXPECT_EQ(prices(), (std::vector<int>{10, 20})) << "a file added";
  // The new text is also two characters longer, so the file differs in size as well as in time of
  // writing.
  assets.Write("Skins/Pipes/pipe_1.json", R"({"price": 1000, "pipePrefabs": ["test_prop"]})");
  EXPECT_EQ(prices(), (std::vector<int>{1000, 20})) << "a file written";
  // A single entry must be as fresh as the folder list, not served from an older reading.
  EXPECT_EQ(catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_1")->Price(), 1000);
  std::filesystem::remove(assets.Root() / "Skins/Pipes/pipe_2.json");
  EXPECT_EQ(prices(), (std::vector<int>{1000})) << "a file removed";

  // A template registered under the name an entry gives is the one its copies then use.
  auto other = std::make_shared<engine::Template>("test_prop");
  // No file changes here, so the registration alone has to make the catalogue let go of the
  // template it resolved earlier.
  spinward::PrefabLibrary::Register("test_prop", other, spinward::PrefabKind::Prop);
  EXPECT_EQ(catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_1")->PipePrefabs(),
            (std::vector<spinward::TemplatePtr>{other}));

  // Another assets folder is another catalogue.
  harness::TempAssets second;
  // Creating `second` moved the assets root, so only its own pipe_9 is listed and nothing read
  // under the first root may remain.
  second.Write("Skins/Pipes/pipe_9.json", R"({"price": 9, "pipePrefabs": ["test_prop"]})");
  EXPECT_EQ(prices(), (std::vector<int>{9}));
  // And a broken file is reported at every read, as before.
  second.Write("Skins/Pipes/pipe_8.json", R"({"price": "free"})");
  // Drops earlier messages so that the count below covers just the two reads that follow.
  log.Clear();
  prices();
  prices();
  // One report per read: remembering the folder must not silence the error after the first time.
  EXPECT_EQ(log.Count("pipe_8.json"), 2);
}

// The menu and the skin offer show an entry's picture at every showing: once the folder is read,
// neither the entry nor its picture reads a file again.
TEST_F(Catalogue, AnEntryAndItsPictureReadNoFileOnceTheFolderIsRead) {
  assets.Write("Skins/Pipes/pipe_1.json", R"({"price": 10, "icon": "pipe_1", "pipePrefabs": ["test_prop"]})");
  assets.Write("Skins/Rings/ring_1.json", R"({"icon": "ring_1", "pipePrefabs": ["test_cutter"]})");
  for (const char* name : {"pipe_1", "ring_1"}) {
    SCOPED_TRACE(name);
    const std::string_view folder = name[0] == 'r' ? catalogue::kRingsFolder : catalogue::kPipesFolder;
    // These two calls do the first reading of the folder and the picture, so the counter is taken
    // only after them.
    ASSERT_NE(catalogue::Entry(folder, name), nullptr);
    ASSERT_NE(spinward::SkinIcon(name), nullptr);
    const unsigned long long before = engine::Assets::DocumentsRead();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(catalogue::Entry(folder, name)->Icon(), name);
      EXPECT_NE(spinward::SkinIcon(name), nullptr);
    }
    // DocumentsRead is a running total, so it is compared with the value taken before the loop and
    // not with zero.
    EXPECT_EQ(engine::Assets::DocumentsRead(), before);
  }
}

// Two kinds of fault are told apart. A field that cannot be read, is unknown or is out of range
// rejects the whole entry; a template that is missing or of the wrong kind, or a name that breaks
// the "ring" rule, is reported while the entry still loads.
TEST_F(Catalogue, BrokenEntriesAreReportedWithTheirFileAndField) {
  struct Case {
    const char* folder;
    const char* name;
    const char* json;
    const char* message;  // a fragment of the one error
    bool loads;           // the entry is still usable
  };
  // Each row holds exactly one fault, because the loop expects CheckFolder to return a single
  // error. A row with two faults would fail on the count even if both were reported correctly.
  const Case cases[] = {
      {"Skins/Pipes", "pipe_3", R"({"price": "cheap", "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_3.json: field 'price'", false},
      {"Skins/Pipes", "pipe_4", R"({"price": -5, "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_4.json: field 'price': must be from 0 to 1000000000, got -5", false},
      {"Skins/Pipes", "pipe_4", R"({"price": 99999999999999999999, "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_4.json: field 'price': expected an integer from", false},
      {"Skins/Pipes", "pipe_4", R"({"prise": 900, "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_4.json: field 'prise': is not a field of this record", false},
      {"Skins/Pipes", "pipe_5", R"({"pipePrefabs": ["test_prop", "nothing_here"]})",
       "Skins/Pipes/pipe_5.json: field 'pipePrefabs[1]': no template is named 'nothing_here'", true},
      {"Skins/Pipes", "pipe_5", R"({"pipePrefabs": ["test_prop", "test_cutter"]})",
       "Skins/Pipes/pipe_5.json: field 'pipePrefabs[1]': 'test_cutter' is not a prop", true},
      {"Skins/Pipes", "pipe_5", R"({"pipePrefabs": []})",
       "Skins/Pipes/pipe_5.json: field 'pipePrefabs': must hold from 1 to 32 entries, holds 0", false},
      {"Skins/Pipes", "pipe_5", R"({"icon": "../../secret", "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_5.json: field 'icon': asset path '../../secret' leaves the assets folder", false},
      {"Skins/Pipes", "pipe_5", R"({"icon": "/etc/passwd", "pipePrefabs": ["test_prop"]})",
       "Skins/Pipes/pipe_5.json: field 'icon': asset path '/etc/passwd' is absolute", false},
      {"Skins/Pipes", "pipe_ring", R"({"pipePrefabs": ["test_prop"]})", "must not contain \"ring\"", true},
      {"Skins/Rings", "ring_6", R"({"price": 10})",
       "Skins/Rings/ring_6.json: field 'pipePrefabs': must hold from 1 to 32 entries, holds 0", false},
      {"Skins/Rings", "ring_6", R"({"pipePrefabs": ["test_flower"]})",
       "Skins/Rings/ring_6.json: field 'pipePrefabs[0]': 'test_flower' is not a cutter", true},
      {"Skins/Rings", "cutter_7", R"({"pipePrefabs": ["test_cutter"]})", "must contain \"ring\"", true},
      {"Skins/Rings", "ring_8", R"({"bgColor": [1, 1, 1], "pipePrefabs": ["test_cutter"]})",
       "Skins/Rings/ring_8.json: field 'bgColor'", false},
      // Finite as a double, not as the float a colour is.
      {"Skins/Rings", "ring_8", R"({"bgColor": [1, 1e39, 1, 1], "pipePrefabs": ["test_cutter"]})",
       "Skins/Rings/ring_8.json: field 'bgColor[1]': the number 1e+39 is out of range", false},
      {"Skins/Rings", "ring_8", R"({"bgColor": [1, 1, -1e400, 1], "pipePrefabs": ["test_cutter"]})",
       "Skins/Rings/ring_8.json: field 'bgColor[2]': the number -1e400 is too large", false},
      {"Skins/Rings", "ring_9", R"({"pipePrefabs": [)", "Skins/Rings/ring_9.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new folder per case keeps the broken files of earlier rows out of CheckFolder's result.
    harness::TempAssets folder;
    folder.Write(std::string(c.folder) + "/" + c.name + ".json", c.json);
    log.Clear();
    std::optional<ShopItemData> entry = catalogue::LoadEntry(c.folder, c.name);
    EXPECT_EQ(entry.has_value(), c.loads);
    EXPECT_TRUE(log.Contains(c.message, engine::LogLevel::Error))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
    // CheckFolder returns its errors as text, while LoadEntry logs them; both must give the same
    // message for the same fault.
    std::vector<std::string> errors = catalogue::CheckFolder(c.folder);
    // An ASSERT, since the next line indexes the list and an empty one must end the test first.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
}

TEST_F(Catalogue, ASelectionFromTheSettingsCannotLeaveTheCatalogueFolder) {
  // From Skins/Pipes, "../../secret" leads to exactly this file. It exists and holds a valid
  // price, so the refusal below cannot be put down to a missing file.
  assets.Write("secret.json", R"({"price": 1})");
  EXPECT_FALSE(catalogue::LoadEntry(catalogue::kPipesFolder, "../../secret"));
  EXPECT_TRUE(log.Contains("", engine::LogLevel::Error));
}

// The shipped catalogue keeps every rule once the scene's templates exist.
TEST_F(Catalogue, TheShippedSkinsAreSound) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  // Has to come before the folders are checked: a template name that is not registered counts as
  // an error of the entry.
  templates.RegisterUnderShippedNames();
  for (std::string_view folder : {catalogue::kPipesFolder, catalogue::kRingsFolder}) {
    EXPECT_EQ(catalogue::CheckFolder(folder), std::vector<std::string>{}) << folder;
  }
  std::vector<ShopItemData> pipes = catalogue::LoadFolder(catalogue::kPipesFolder);
  // Stops the test before pipes[0] is read from an empty list.
  ASSERT_GE(pipes.size(), 3u);
  EXPECT_EQ(pipes[0].name, catalogue::kRandomPipe);
  // The store is empty here, so ownership of the two starting skins can come only from the flag in
  // their files.
  EXPECT_TRUE(catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_1")->IsUnlocked());
  EXPECT_TRUE(catalogue::LoadEntry(catalogue::kRingsFolder, "ring_1")->IsUnlocked());
}

}  // namespace
