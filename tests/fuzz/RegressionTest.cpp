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

INSTANTIATE_TEST_SUITE_P(
    All, FuzzTarget, testing::ValuesIn(spinward::fuzz::Targets().begin(), spinward::fuzz::Targets().end()),
    [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

// regressions/<target>/<input>: each folder names the target that crashed on its inputs.
TEST(FuzzRegressions, EveryInputThatOnceCrashedIsRead) {
  spinward::fuzz::Prepare();
  for (const fs::directory_entry& folder : fs::directory_iterator(kRegressions)) {
    const Target* target = spinward::fuzz::FindTarget(folder.path().filename().string());
    ASSERT_NE(target, nullptr) << folder.path() << " is replayed by no target";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      target->run(std::string(std::istreambuf_iterator<char>(in), {}));  // a broken property aborts
    }
  }
}

}  // namespace
