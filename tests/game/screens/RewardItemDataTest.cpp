// The reward definitions: their decoding (every bad field named with its file) and the rules the
// chest panel needs of the folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/screens/RewardItemData.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::RewardItemData;
using spinward::RewardType;

// Decodes the text under a fixed file name, which is why the expected messages begin with
// Rewards/coins_01.json. Returns an empty string on success and the error otherwise; `out` is
// written on success only. The parser throws on malformed JSON, so a case must be valid JSON even
// where the record is wrong.
std::string Decoded(const std::string& json, RewardItemData* out = nullptr) {
  engine::AssetResult<RewardItemData> result =
      engine::Assets::Decode<RewardItemData>(nlohmann::json::parse(json), "Rewards/coins_01.json");
  if (result && out) *out = *result;
  return result ? "" : result.Error();
}

// Only rtype is given for the coin, so the amount of 1 and the icon "coin" come from the record's
// defaults.
TEST(RewardItemData, ReadsAFileWithItsDefaults) {
  RewardItemData coin;
  EXPECT_EQ(Decoded(R"({"rtype": "COIN"})", &coin), "");
  EXPECT_EQ(coin.rtype, RewardType::COIN);
  EXPECT_EQ(coin.amount, 1);
  EXPECT_EQ(coin.icon, "coin");
  RewardItemData ring;
  EXPECT_EQ(Decoded(R"({"rtype": "RING", "icon": "ring_1", "skin": "ring_1"})", &ring), "");
  EXPECT_EQ(ring.rtype, RewardType::RING);
  EXPECT_EQ(ring.skin, "ring_1");
}

TEST(RewardItemData, ABadFieldIsNamedWithItsFile) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each expected text is a part of the message, so a case may leave out the file name or the end.
  // The amounts meet two checks: 100001 is an integer outside 1 to 100000, while 9999999999 does
  // not fit a 32-bit int and is refused earlier, as not being an integer in range.
  const Case cases[] = {
      {R"({"amount": 5})", "Rewards/coins_01.json: field 'rtype': missing"},
      {R"({"rtype": "GEM"})",
       "Rewards/coins_01.json: field 'rtype': expected \"COIN\", \"RING\" or \"PROP\""},
      {R"({"rtype": 0})", "Rewards/coins_01.json: field 'rtype': expected \"COIN\""},
      {R"({"rtype": "COIN", "amount": 0})", "field 'amount': must be from 1 to 100000, got 0"},
      {R"({"rtype": "COIN", "amount": -50})", "field 'amount': must be from 1 to 100000, got -50"},
      {R"({"rtype": "COIN", "amount": 100001})", "field 'amount': must be from 1 to 100000"},
      {R"({"rtype": "COIN", "amount": 9999999999})", "field 'amount': expected an integer from"},
      {R"({"rtype": "COIN", "amount": "lots"})", "field 'amount': expected an integer"},
      {R"({"rtype": "COIN", "amout": 5})", "field 'amout': is not a field of this record"},
      {R"({"rtype": "COIN", "skin": "ring_2"})", "field 'skin': only a skin reward"},
      {R"({"rtype": "COIN", "icon": "ring_2"})", "field 'icon': a coin reward shows \"coin\""},
      {R"({"rtype": "RING", "skin": 3})", "field 'skin': expected a string"},
      {R"(["COIN"])", "Rewards/coins_01.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string error = Decoded(c.json);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// Gives each test its own valid Rewards folder: nine coin files for nine chests and the two skin
// templates, prop and ring. A test then spoils single files through Write and Remove.
class RewardFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::SetRoot(dir_.Path());
    for (int i = 1; i <= 9; ++i) {
      Write("coins_0" + std::to_string(i), R"({"rtype": "COIN", "amount": 20})");
    }
    Write("prop", R"({"rtype": "PROP"})");
    Write("ring", R"({"rtype": "RING"})");
  }
  // The asset root is shared by the whole program, so it must go back or later tests would look
  // for their files in this folder.
  void TearDown() override { engine::Assets::SetRoot(saved_); }
  void Write(const std::string& name, const std::string& json) {
    dir_.Write("Rewards/" + name + ".json", json);
  }
  void Remove(const std::string& name) {
    std::filesystem::remove(dir_.Path() / "Rewards" / (name + ".json"));
  }
  // Checks the folder for nine chests and puts each problem on its own line. An empty result means
  // that the folder keeps every rule. Each call checks again, so it reflects the files as they are
  // now.
  static std::string Problems() {
    std::string joined;
    for (const std::string& problem : spinward::rewards::CheckFolder(9)) joined += problem + "\n";
    return joined;
  }

  TempDir dir_;
  // Initialised when the fixture is constructed, before SetUp changes the root, so it holds the
  // root to restore.
  std::filesystem::path saved_ = engine::Assets::Root();
};

// Each step breaks one rule, looks for its message and repairs the file before the next step, so
// the breaks never mix.
TEST_F(RewardFolder, TheRulesOfTheFolder) {
  EXPECT_EQ(Problems(), "");

  Write("ring", R"({"rtype": "COIN"})");
  EXPECT_NE(Problems().find("Rewards/ring.json: field 'rtype': the skin template must be RING, got COIN"),
            std::string::npos)
      << Problems();
  Write("ring", R"({"rtype": "RING"})");

  Remove("prop");
  EXPECT_NE(Problems().find("Rewards/prop.json: missing"), std::string::npos) << Problems();
  Write("prop", R"({"rtype": "PROP"})");

  // Nine coin files less one leave 8 for 9 chests.
  Remove("coins_09");
  EXPECT_NE(Problems().find("Rewards: holds 8 coin rewards (rtype COIN) for 9 chests"), std::string::npos)
      << Problems();
  // A broken coin file is reported as itself, not also as a missing coin reward.
  Write("coins_09", R"({"rtype": "COIN", "amount": 0})");
  // The whole text is compared here, not searched, so an added line about 8 coin rewards would
  // fail.
  EXPECT_EQ(Problems(), "Rewards/coins_09.json: field 'amount': must be from 1 to 100000, got 0\n");
}

TEST_F(RewardFolder, ABrokenFileIsLeftOutOfTheDealAndLogged) {
  engine::LogCapture log;
  Write("coins_05", R"({"rtype": "COIN", "amount": "five"})");
  std::vector<RewardItemData> loaded = spinward::rewards::LoadFolder();
  // Nine coin files, prop and ring make 11; without the broken one 10 are left. One bad file does
  // not stop the others from loading.
  EXPECT_EQ(loaded.size(), 10u);
  for (const RewardItemData& reward : loaded) EXPECT_NE(reward.name, "coins_05");
  EXPECT_TRUE(log.Contains("Rewards/coins_05.json: field 'amount'", engine::LogLevel::Error));
}

}  // namespace
