// The advertising account identifiers, and the test identifiers that stand in for them, are the
// build's secrets: whatever the game does with them, none reaches its output, a log or a file it
// writes (the events file and the settings included).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMark = "secret-6f1c";

// The shipped data with every identifier replaced by a marked one, and adverts that load at once.
const char* const kAdSettings = "Ads/ads.json";

void WriteMarkedAssets(const fs::path& root, bool testMode) {
  fs::copy(SPINWARD_ASSETS_DIR, root, fs::copy_options::recursive);
  const fs::path file = root / kAdSettings;
  nlohmann::json ads = nlohmann::json::parse(std::ifstream(file));
  for (const char* group : {"account", "testIdentifiers"}) {
    ASSERT_TRUE(ads.contains(group) && ads[group].is_object()) << kAdSettings << " has no '" << group << "'";
    for (auto& [field, value] : ads[group].items()) value = std::string(kMark) + "-" + group + "-" + field;
  }
  ads["enableTestMode"] = testMode;
  // Adverts that load at once, so that they are asked for, loaded and shown within the run.
  if (ads.contains("simulation")) {
    ads["simulation"]["fillRate"] = 1.0;
    ads["simulation"]["latencySeconds"] = 0.05;
  }
  std::ofstream(file, std::ios::trunc) << ads.dump(2);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Secrets, NoAdvertisingIdentifierReachesTheOutputALogOrAFile) {
  if (!fs::exists(fs::path(SPINWARD_ASSETS_DIR) / kAdSettings))
    GTEST_SKIP() << "this build has no adverts yet";
  for (bool testMode : {true, false}) {
    SCOPED_TRACE(testMode ? "test mode" : "account identifiers");
    TempDir dir;
    WriteMarkedAssets(dir / "assets", testMode);
    if (HasFatalFailure()) return;
    // Developer mode and every log level: the most the game ever says.
    CommandResult result =
        RunCommand("SDL_AUDIODRIVER=dummy SPINWARD_LOG=debug SPINWARD_LOG_DIR='" + (dir / "logs").string() +
                   "' " SPINWARD_BINARY " --headless --dev --frames 1500 --assets '" +
                   (dir / "assets").string() + "' --data-dir '" + (dir / "data").string() + "' 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find(kMark), std::string::npos) << result.output;
    int files = 0;
    for (const fs::path& written : {dir / "data", dir / "logs"}) {
      if (!fs::exists(written)) continue;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(written)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(ReadAll(entry.path()).find(kMark), std::string::npos) << entry.path();
      }
    }
    EXPECT_GT(files, 0);
  }
}

}  // namespace
