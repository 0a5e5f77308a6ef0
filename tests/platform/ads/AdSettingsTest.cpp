// The build's advertising settings: the shipped file, and broken copies refused with their file and
// field, without ever printing an identifier.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "platform/ads/AdSettings.h"

namespace {

// Decodes advertising settings from the shipped file and from altered copies of one valid
// document. Good parses a new document on each call, so a test can change its copy without
// touching another's. Decode gives back either the settings or an error text that names the file
// and the field. The account identifiers here all contain the word secret and the test ones do
// not, so a search for that word shows whether an error printed one. Test mode is off in this
// document, which makes the account section the one that must be filled.
nlohmann::json Good() {
  return nlohmann::json::parse(R"({
    "enabled": true, "enableTestMode": false,
    "account": {"appID": "secret-app", "bannerID": "secret-banner", "interstitialID": "secret-inter",
                "rewardedVideoAdsID": "secret-video"},
    "testIdentifiers": {"appID": "t-app", "bannerID": "t-banner", "interstitialID": "t-inter",
                        "rewardedVideoAdsID": "t-video"},
    "simulation": {"fillRate": 0.5, "latencySeconds": 1, "videoSeconds": 4}})");
}

TEST(AdSettings, TheShippedFileLoadsInTestModeWithAPlayersTimings) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  auto settings = platform::LoadAdSettings();
  // ASSERT and not EXPECT: the lines below read through the result, which holds no settings after
  // a failure.
  ASSERT_TRUE(settings) << settings.Error();
  EXPECT_TRUE(settings->enabled);
  EXPECT_TRUE(settings->enableTestMode);
  // Limits and not exact values, so the shipped timings can be tuned within them.
  EXPECT_GE(settings->simulation.videoSeconds, 3.0);
  EXPECT_LE(settings->simulation.latencySeconds, 3.0);
}

TEST(AdSettings, AGoodFileDecodesEveryField) {
  auto settings = engine::Assets::Decode<platform::AdSettings>(Good(), "Ads/ads.json");
  ASSERT_TRUE(settings) << settings.Error();
  EXPECT_EQ(settings->account.rewardedVideoAdsID, "secret-video");
  EXPECT_EQ(settings->testIdentifiers.bannerID, "t-banner");
  EXPECT_DOUBLE_EQ(settings->simulation.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(settings->simulation.videoSeconds, 4.0);
}

// The ranges include their ends: 0 and 1 for the fill rate and 0 for the latency must decode,
// while the broken copies below step just outside them, for example with a fill rate of -0.01.
TEST(AdSettings, TheEndsOfTheSimulationsRangesAreAccepted) {
  struct Case {
    const char* name;
    double fillRate;
    double latencySeconds;
  };
  const Case cases[] = {
      {"a network that never fills", 0.0, 1.0},
      {"a network that always fills", 1.0, 1.0},
      {"adverts that load at once", 0.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json document = Good();
    document["simulation"]["fillRate"] = c.fillRate;
    document["simulation"]["latencySeconds"] = c.latencySeconds;
    auto settings = engine::Assets::Decode<platform::AdSettings>(document, "Ads/ads.json");
    ASSERT_TRUE(settings) << settings.Error();
    // Exact comparison is sound here, as 0, 0.5 and 1 have exact binary forms and pass through the
    // document unchanged.
    EXPECT_EQ(settings->simulation.fillRate, c.fillRate);
    EXPECT_EQ(settings->simulation.latencySeconds, c.latencySeconds);
  }
}

TEST(AdSettings, BrokenCopiesNameTheFileAndTheFieldButNoIdentifier) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> breakIt;
    const char* message;
  };
  // Every entry makes one change to a good document. The misspelt identifier carries an account
  // value on purpose: its error has to name the field without repeating what it holds. Where
  // limits are quoted, the text after the path is part of the expectation, so moving a limit means
  // changing it here too.
  const Case cases[] = {
      {"unknown field", [](auto& j) { j["fillrate"] = 1; }, "field 'fillrate'"},
      {"unknown simulation field", [](auto& j) { j["simulation"]["latency"] = 1; },
       "field 'simulation.latency'"},
      {"misspelt identifier", [](auto& j) { j["account"]["appId"] = "secret-app"; }, "field 'account.appId'"},
      {"missing section", [](auto& j) { j.erase("simulation"); }, "field 'simulation': missing"},
      {"fill rate above 1", [](auto& j) { j["simulation"]["fillRate"] = 1.5; },
       "field 'simulation.fillRate'"},
      {"fill rate below 0", [](auto& j) { j["simulation"]["fillRate"] = -0.01; },
       "field 'simulation.fillRate'"},
      {"negative latency", [](auto& j) { j["simulation"]["latencySeconds"] = -1; },
       "field 'simulation.latencySeconds'"},
      {"no video length", [](auto& j) { j["simulation"]["videoSeconds"] = 0; },
       "field 'simulation.videoSeconds'"},
      // Numbers that would wrap the network's clock round or keep a video on for ever.
      {"a latency of 1e10", [](auto& j) { j["simulation"]["latencySeconds"] = 1e10; },
       "field 'simulation.latencySeconds': must be from 0 to 30, got 1e+10"},
      {"a latency of 1e300", [](auto& j) { j["simulation"]["latencySeconds"] = 1e300; },
       "field 'simulation.latencySeconds': must be from 0 to 30"},
      {"a video of a million seconds", [](auto& j) { j["simulation"]["videoSeconds"] = 1e6; },
       "field 'simulation.videoSeconds': must be from 0.1 to 60, got 1000000"},
      {"a video of 1e300 seconds", [](auto& j) { j["simulation"]["videoSeconds"] = 1e300; },
       "field 'simulation.videoSeconds': must be from"},
      {"a fill rate below 0", [](auto& j) { j["simulation"]["fillRate"] = -0.5; },
       "field 'simulation.fillRate': must be from 0 to 1, got -0.5"},
      {"empty account id in use", [](auto& j) { j["account"]["bannerID"] = ""; },
       "field 'account.bannerID': must not be empty"},
      {"empty test id in use",
       [](auto& j) {
         // Test mode has to be on for this case. With it off the account identifiers are in use,
         // and an empty test identifier would not be refused.
         j["enableTestMode"] = true;
         j["testIdentifiers"]["appID"] = "";
       },
       "field 'testIdentifiers.appID': must not be empty"},
      {"a flag that is not a boolean", [](auto& j) { j["enabled"] = "yes"; }, "field 'enabled'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json document = Good();
    c.breakIt(document);
    auto settings = engine::Assets::Decode<platform::AdSettings>(document, "Ads/ads.json");
    // Stops the case if the broken copy was accepted, since there would then be no error text to
    // search.
    ASSERT_FALSE(settings);
    EXPECT_NE(settings.Error().find("Ads/ads.json"), std::string::npos) << settings.Error();
    EXPECT_NE(settings.Error().find(c.message), std::string::npos) << settings.Error();
    // Runs for every case and not only those that touch an identifier, because the document being
    // refused always holds the account values.
    EXPECT_EQ(settings.Error().find("secret"), std::string::npos) << settings.Error();
  }
}

// The counterpart of the two empty-identifier cases above: enableTestMode decides which of the two
// sections must be filled, and an empty field in the other one is accepted.
TEST(AdSettings, UnusedIdentifiersMayBeEmpty) {
  nlohmann::json document = Good();
  document["enableTestMode"] = true;
  document["account"]["appID"] = "";  // a build without an account yet, testing only
  EXPECT_TRUE(engine::Assets::Decode<platform::AdSettings>(document, "Ads/ads.json"));
}

}  // namespace
