// Every fuzz target, run the regular way: its seeds read without a problem (so the target really
// reaches the game's reader, not a missing file), and every input a fuzzer once crashed on, kept
// under regressions/<target>/, goes through without a crash or a sanitizer report.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "tests/fuzz/Targets.h"

namespace spinward::fuzz {
// Test names and failures show the target's name.
inline void PrintTo(const Target& target, std::ostream* out) {
  *out << target.name;
}
}  // namespace spinward::fuzz

namespace {

namespace fs = std::filesystem;
using spinward::fuzz::Target;

const fs::path kRegressions = fs::path(__FILE__).parent_path() / "regressions";

class FuzzTarget : public testing::TestWithParam<Target> {
 protected:
  static void SetUpTestSuite() { spinward::fuzz::Prepare(); }
};

TEST_P(FuzzTarget, SeedsReadWithoutAProblem) {
  const Target& target = GetParam();
  std::vector<std::string> seeds = target.seeds();
  ASSERT_FALSE(seeds.empty());
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    EXPECT_THAT(target.run(seeds[i]), testing::IsEmpty()) << "seed " << i;
  }
}

TEST_P(FuzzTarget, EveryInputThatOnceCrashedIsRead) {
  const Target& target = GetParam();
  const fs::path dir = kRegressions / std::string(target.name);
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no crash found so far";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    target.run(bytes);  // a broken property aborts
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, FuzzTarget, testing::ValuesIn(spinward::fuzz::Targets().begin(), spinward::fuzz::Targets().end()),
    [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

TEST(FuzzRegressions, EveryFolderNamesATarget) {
  for (const fs::directory_entry& entry : fs::directory_iterator(kRegressions)) {
    if (!entry.is_directory()) continue;
    EXPECT_NE(spinward::fuzz::FindTarget(entry.path().filename().string()), nullptr)
        << entry.path() << " is replayed by no target";
  }
}

}  // namespace
