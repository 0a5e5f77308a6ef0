// `spinward --check-data` on the shipped data and on broken copies of it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::string output;  // standard output and error together
};

Outcome CheckData(const fs::path& assets) {
  std::string command =
      std::string(SPINWARD_BINARY) + " --check-data --assets '" + assets.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(DataCheck, TheShippedDataIsSound) {
  Outcome outcome = CheckData(SPINWARD_ASSETS_DIR);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("is sound"), std::string::npos) << outcome.output;
}

TEST(DataCheck, ABrokenFileIsNamedWithItsField) {
  struct Case {
    const char* file;
    std::string contents;
    const char* expected;  // a fragment of the report
  };
  const Case cases[] = {
      {"levels.json", R"({"levels": [{"score": "many", "obstacles": []}]})", "levels.json"},
      {"levels.json", "{ not json", "levels.json"},
      {"Skins/Pipes/pipe_1.json", R"({"price": "free", "icon": "pipe_1", "pipePrefabs": ["prop_cube"]})",
       "price"},
      {"Ads/ads.json", R"({"enabled": true})", "Ads/ads.json: field 'enableTestMode': missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(": ") + c.contents);
    TempDir dir;
    fs::copy(SPINWARD_ASSETS_DIR, dir.Path(), fs::copy_options::recursive);
    dir.Write(c.file, c.contents);
    Outcome outcome = CheckData(dir.Path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("problem(s) in the data"), std::string::npos) << outcome.output;
  }
}

TEST(DataCheck, AMissingAssetsDirectoryIsNamed) {
  Outcome outcome = CheckData("/nonexistent/spinward-assets");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find("/nonexistent/spinward-assets is not a directory"), std::string::npos)
      << outcome.output;
}

}  // namespace
