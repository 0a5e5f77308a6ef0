// Data assets: listing order, loading by path and folder, names, and messages that point at the
// file and field at fault. Fixtures live in fixtures/ beside this file.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "tests/support/TempDir.h"

namespace shoptest {

// The fields cover the ways a value can be read: required (title, price, tint), optional with a
// fallback (isVip), and a std::optional that may stay empty without an error (unlockLevel).
struct ShopItemData {
  std::string title;
  int price = 0;
  bool isVip = false;
  glm::vec3 tint{0.0f};
  std::optional<int> unlockLevel;
};

// Nothing registers these types with the loader. The overload has to stand in the namespace of its
// type, where argument-dependent lookup finds it when Load or Decode is instantiated.
void Decode(const engine::AssetReader& r, ShopItemData& out) {
  r.Field("title", out.title);
  r.Field("price", out.price);
  r.Optional("isVip", out.isVip, false);
  r.Field("tint", out.tint);
  r.Field("unlockLevel", out.unlockLevel);
  // A rule on the value itself, beyond its type. FailField ties the message to 'price'; 0 is
  // allowed.
  if (out.price < 0) r.FailField("price", "must not be negative");
}

enum class ObstacleKind { Ring, Gate, Wall };

void Decode(const engine::AssetReader& r, ObstacleKind& out) {
  std::string name;
  // Without this return a value that is not a string would reach the name checks with `name` still
  // empty and also be reported as an unknown obstacle ''.
  if (!r.Read(name)) return;
  if (name == "ring") {
    out = ObstacleKind::Ring;
  } else if (name == "gate") {
    out = ObstacleKind::Gate;
  } else if (name == "wall") {
    out = ObstacleKind::Wall;
  } else {
    r.Fail("unknown obstacle '" + name + "' (ring, gate or wall)");
  }
}

struct Obstacle {
  ObstacleKind kind = ObstacleKind::Ring;
  float weight = 0.0f;
};
void Decode(const engine::AssetReader& r, Obstacle& out) {
  // Checked before the fields are read, so a misspelt name is reported ahead of the "missing"
  // errors it causes. The nested error test relies on this order.
  r.RejectUnknownFields({"kind", "weight"});
  r.Field("kind", out.kind);
  r.Field("weight", out.weight);
}

struct Level {
  float speed = 0.0f;
  std::vector<Obstacle> obstacles;
};
// Each element of the vector goes through its own Decode overload, and the reader extends the
// field path on the way down, as in 'levels[3].obstacles[0].weight'.
void Decode(const engine::AssetReader& r, Level& out) {
  r.Field("speed", out.speed);
  r.Field("obstacles", out.obstacles);
}

struct LevelTable {
  std::vector<Level> levels;
};
void Decode(const engine::AssetReader& r, LevelTable& out) {
  r.Field("levels", out.levels);
}

}  // namespace shoptest

namespace {

using engine::Assets;
using shoptest::LevelTable;
using shoptest::ShopItemData;

// From the tree's own path, given by the build: this file's name may be relative to the folder it
// was compiled in (the compiler cache rewrites it so that clones share their builds).
std::filesystem::path FixturesRoot() {
  return std::filesystem::path(SPINWARD_TESTS_DIR) / "engine" / "assets" / "fixtures";
}

// The assets root is one static setting shared by the whole test program, so each test points it
// at the fixtures and puts the earlier value back. TearDown runs even when an ASSERT has ended the
// test early.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Assets::Root();
    Assets::SetRoot(FixturesRoot());
  }
  void TearDown() override { Assets::SetRoot(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST_F(AssetsTest, FolderListsItsOwnJsonFilesInByteOrder) {
  auto listed = Assets::List("Skins/Pipes");
  ASSERT_TRUE(listed) << listed.Error();
  std::vector<std::string> names;
  std::vector<std::string> paths;
  for (const engine::AssetEntry& entry : *listed) {
    names.push_back(entry.name);
    // An entry's path is the folder and the name without ".json", the same form that Load takes.
    paths.push_back(entry.path);
  }
  // Upper case before lower, "_0_random" before "1", "10" before "2"; no hidden file, no .txt, no
  // subfolder.
  EXPECT_EQ(names, (std::vector<std::string>{"Pipe_Z", "pipe_0_random", "pipe_1", "pipe_10", "pipe_2"}));
  EXPECT_EQ(paths.front(), "Skins/Pipes/Pipe_Z");
}

TEST_F(AssetsTest, FixturesAreFoundWhereverTheTestsRunFrom) {
  TempDir elsewhere;
  WorkingDirectory in(elsewhere.Path());
  // Set again after the working directory has changed: a fixtures path relative to the old
  // directory would no longer resolve, and the load below would fail.
  Assets::SetRoot(FixturesRoot());
  auto item = Assets::Load<ShopItemData>("Skins/Pipes/pipe_1");
  EXPECT_TRUE(item) << item.Error();
}

TEST_F(AssetsTest, LoadByPathDecodesEveryField) {
  auto item = Assets::Load<ShopItemData>("Skins/Pipes/pipe_1");
  ASSERT_TRUE(item) << item.Error();
  EXPECT_EQ(item->title, "Copper");
  EXPECT_EQ(item->price, 250);
  EXPECT_TRUE(item->isVip);
  EXPECT_EQ(item->tint, glm::vec3(0.8f, 0.45f, 0.2f));
  EXPECT_FALSE(item->unlockLevel.has_value());

  // The document keeps both forms: the bare name, and the file with its extension, which is how
  // error messages begin.
  auto document = Assets::LoadDocument("Skins/Pipes/pipe_1");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->name, "pipe_1");
  EXPECT_EQ(document->file, "Skins/Pipes/pipe_1.json");
}

TEST_F(AssetsTest, LoadAllKeepsListingOrderWithNamesAndFallbacks) {
  auto pipes = Assets::LoadAll<ShopItemData>("Skins/Pipes");
  // The streamed text is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(pipes.Ok()) << pipes.errors.front();
  ASSERT_EQ(pipes.items.size(), 5u);
  // Positions follow the byte order of the listing: 0 Pipe_Z, 1 pipe_0_random, 2 pipe_1, 3
  // pipe_10, 4 pipe_2. A new fixture in this folder shifts them.
  EXPECT_EQ(pipes.items[1].name, "pipe_0_random");
  EXPECT_EQ(pipes.items[1].path, "Skins/Pipes/pipe_0_random");
  EXPECT_EQ(pipes.items[1].value.title, "Random");
  EXPECT_FALSE(pipes.items[1].value.isVip) << "absent optional field: the fallback";
  EXPECT_EQ(pipes.items[3].value.unlockLevel, 12);
  EXPECT_FALSE(pipes.items[4].value.isVip) << "null optional field: the fallback";
}

// `message` is a part of the expected error, not all of it, because some messages go on with the
// root folder, which differs between machines. The folder test uses the same type with folder
// paths.
struct ErrorCase {
  const char* path;
  const char* message;
};

TEST_F(AssetsTest, ErrorsNameTheFileAndTheField) {
  // The first rows fail on the file or its content; those from "../secret" on are refused for the
  // form of the path, each with the reason. In price_too_big the value 3000000000 lies above
  // 2147483647, the largest int, and must be an error instead of wrapping round.
  const ErrorCase cases[] = {
      {"Skins/Pipes/pipe_404", "Skins/Pipes/pipe_404.json: no such asset in "},
      {"Broken/malformed",
       "Broken/malformed.json: line 3, column 9: malformed JSON: syntax error while parsing object"},
      {"Broken/empty", "Broken/empty.json: line 1, column 1: malformed JSON: "},
      {"Broken/missing_price", "Broken/missing_price.json: field 'price': missing"},
      {"Broken/price_string", "Broken/price_string.json: field 'price': expected an integer, got a string"},
      {"Broken/price_too_big",
       "Broken/price_too_big.json: field 'price': expected an integer from -2147483648 to 2147483647, got "
       "3000000000"},
      {"Broken/short_tint",
       "Broken/short_tint.json: field 'tint': expected an array of 3 numbers, got an array"},
      {"Broken/array_root", "Broken/array_root.json: expected an object, got an array"},
      {"../secret", "asset path '../secret' leaves the assets folder: '..' is not allowed"},
      {"Skins/../../escape", "leaves the assets folder"},
      {"/etc/passwd", "asset path '/etc/passwd' is absolute"},
      {"Skins/./Pipes/pipe_1", "has a '.' part"},
      {"Skins//pipe_1", "has an empty part"},
      {"Skins\\Pipes\\pipe_1", "separate folders with '/'"},
      {"", "an empty asset path names nothing"},
  };
  for (const ErrorCase& c : cases) {
    auto item = Assets::Load<ShopItemData>(c.path);
    ASSERT_FALSE(item) << c.path;
    EXPECT_NE(item.Error().find(c.message), std::string::npos) << c.path << " gave: " << item.Error();
  }
}

TEST_F(AssetsTest, NestedErrorsCarryTheFieldPathAndAllAreReported) {
  auto table = Assets::Load<LevelTable>("Levels/levels");
  ASSERT_FALSE(table);
  EXPECT_EQ(table.Error(),
            "Levels/levels.json: field 'levels[3].obstacles[0].weight': expected a number, got a string");

  // Three kinds of fault in one document: wrong types, an unknown enum name and a misspelt field.
  // Decoding goes on after each, giving six messages in the order of the Decode calls. The
  // misspelt 'wieght' accounts for three of them, being unknown itself while kind and weight are
  // missing. The 7 in place of a level gives one message, not a further one for each field it
  // lacks.
  nlohmann::json json = nlohmann::json::parse(
      R"({"levels": [{"speed": "fast", "obstacles": [{"kind": "spike", "weight": 1}, {"wieght": 2}]}, 7]})");
  // The second argument is only the label that starts each message; no such file is read.
  auto decoded = Assets::Decode<LevelTable>(json, "memory.json");
  ASSERT_FALSE(decoded);
  EXPECT_EQ(
      decoded.Error(),
      "memory.json: field 'levels[0].speed': expected a number, got a string\n"
      "memory.json: field 'levels[0].obstacles[0].kind': unknown obstacle 'spike' (ring, gate or wall)\n"
      "memory.json: field 'levels[0].obstacles[1].wieght': is not a field of this record\n"
      "memory.json: field 'levels[0].obstacles[1].kind': missing\n"
      "memory.json: field 'levels[0].obstacles[1].weight': missing\n"
      "memory.json: field 'levels[1]': expected an object, got an integer");
}

TEST_F(AssetsTest, GoodLevelsDecodeWithEnumsAndNumbers) {
  nlohmann::json json =
      nlohmann::json::parse(R"({"levels": [{"speed": 2, "obstacles": [{"kind": "wall", "weight": 0.5}]}]})");
  auto decoded = Assets::Decode<LevelTable>(json, "memory.json");
  ASSERT_TRUE(decoded) << decoded.Error();
  ASSERT_EQ(decoded->levels.size(), 1u);
  EXPECT_EQ(decoded->levels[0].speed, 2.0f) << "an integer is a fine number";
  // Wall is not the default kind, so this cannot pass on a field that was never written.
  EXPECT_EQ(decoded->levels[0].obstacles[0].kind, shoptest::ObstacleKind::Wall);
}

TEST_F(AssetsTest, LoadAllKeepsTheGoodFilesAndReportsEachBadOne) {
  auto broken = Assets::LoadAll<ShopItemData>("Broken");
  ASSERT_EQ(broken.items.size(), 1u);
  EXPECT_EQ(broken.items[0].name, "a_good");
  // One message for each broken file that the error table above loads by name. a_good sorts first
  // in the folder but adds no error, so array_root leads the list.
  ASSERT_EQ(broken.errors.size(), 7u);
  EXPECT_NE(broken.errors[0].find("Broken/array_root.json"), std::string::npos) << "errors in listing order";
}

TEST_F(AssetsTest, FolderErrors) {
  const ErrorCase cases[] = {
      {"Skins/Pipez", "asset folder 'Skins/Pipez' does not exist in "},
      {"..", "leaves the assets folder"},
      {"/tmp", "is absolute"},
  };
  for (const ErrorCase& c : cases) {
    // A folder that cannot be listed comes back as one error and no items, in the same result that
    // carries the errors of single files.
    auto list = Assets::LoadAll<ShopItemData>(c.path);
    EXPECT_TRUE(list.items.empty()) << c.path;
    ASSERT_EQ(list.errors.size(), 1u) << c.path;
    EXPECT_NE(list.errors[0].find(c.message), std::string::npos) << c.path << " gave: " << list.errors[0];
  }
  // An empty path is an error for Load, which needs a file, but valid for List. Listing does not
  // descend, so the folders below the root add nothing.
  auto root = Assets::List("");
  ASSERT_TRUE(root) << "the empty folder is the root itself";
  EXPECT_TRUE(root->empty()) << "the fixtures root holds folders only";
}

// A plain TEST with a suite name of its own, since GoogleTest does not allow TEST and TEST_F to
// share one. It therefore has to save and restore the root itself.
TEST(AssetsRoot, MissingRootSaysWhereItLooked) {
  std::filesystem::path saved = Assets::Root();
  Assets::SetRoot("/nonexistent/spinward-assets");
  auto item = Assets::Load<ShopItemData>("Skins/Pipes/pipe_1");
  // Restored before the assertions: a failing ASSERT returns from the test at once and would leave
  // the missing root in place for the tests that follow.
  Assets::SetRoot(saved);
  ASSERT_FALSE(item);
  EXPECT_EQ(item.Error(), "Skins/Pipes/pipe_1.json: no such asset in /nonexistent/spinward-assets");
}

}  // namespace
