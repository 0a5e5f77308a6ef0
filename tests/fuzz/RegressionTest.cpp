// Every fuzz target, run the regular way: its seeds read without a problem (so the target really
// reaches the game's reader, not a missing file), and every input a fuzzer once crashed on, kept
// under regressions/<target>/, gets the verdict written beside it: regressions/<target>/<input>.verdict
// holds one line for each problem the reader must report about it, a part of that problem's text,
// in order (an empty file: the input reads without a problem). Under the sanitizers the same run
// also shows that nothing overflows on the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/Targets.h"
#include "tests/support/TempDir.h"

namespace spinward::fuzz {
// Test names and failures show the target's name.
inline void PrintTo(const Target& target, std::ostream* out) {
  *out << target.name;
}
}  // namespace spinward::fuzz

namespace {

namespace fs = std::filesystem;
using spinward::fuzz::Target;

// From the tree's own path, given by the build: this file's name may be relative to the folder it
// was compiled in (the compiler cache rewrites it so that clones share their builds).
const fs::path kRegressions = fs::path(SPINWARD_TESTS_DIR) / "fuzz" / "regressions";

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

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a verdict file.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FuzzRegressions, AreFoundWhereverTheTestsRunFrom) {
  TempDir elsewhere;
  WorkingDirectory in(elsewhere.Path());
  EXPECT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
}

// regressions/<target>/<input>: each folder names the target that crashed on its inputs.
TEST(FuzzRegressions, EveryInputThatOnceCrashedGetsItsVerdict) {
  spinward::fuzz::Prepare();
  int inputs = 0;
  for (const fs::directory_entry& folder : fs::directory_iterator(kRegressions)) {
    const Target* target = spinward::fuzz::FindTarget(folder.path().filename().string());
    ASSERT_NE(target, nullptr) << folder.path() << " is replayed by no target";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      if (entry.path().extension() == ".verdict") continue;
      SCOPED_TRACE(entry.path().string());
      ++inputs;
      const fs::path verdictFile = entry.path().string() + ".verdict";
      ASSERT_TRUE(fs::exists(verdictFile))
          << "write what the reader must report about it into " << verdictFile;
      const std::vector<std::string> verdict = Lines(ReadAll(verdictFile));
      const std::vector<std::string> problems =
          target->run(ReadAll(entry.path()));  // a broken property aborts
      ASSERT_EQ(problems.size(), verdict.size()) << testing::PrintToString(problems);
      for (std::size_t i = 0; i < verdict.size(); ++i) {
        EXPECT_NE(problems[i].find(verdict[i]), std::string::npos) << problems[i];
      }
    }
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
