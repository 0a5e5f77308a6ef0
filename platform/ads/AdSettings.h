#pragma once
// The build's advertising settings, a data asset ("Ads/ads", that is assets/Ads/ads.json):
//
//   {"enabled": true, "enableTestMode": true,
//    "account":         {"appID": "...", "bannerID": "...", "interstitialID": "...", "rewardedVideoAdsID":
//    "..."}, "testIdentifiers": {"appID": "...", "bannerID": "...", "interstitialID": "...",
//    "rewardedVideoAdsID": "..."}, "simulation": {"fillRate": 0.9, "latencySeconds": 1.5, "videoSeconds": 5}}
//
// The account identifiers are the game's advertising account data; the test identifiers are the
// ones the network publishes for testing, used in their place while enableTestMode is on. Neither
// is ever written to a log or shown. "enabled": false runs the game without adverts, as --no-ads
// does. Every field is required and a field the file does not know is an error, so a misspelt name
// cannot fall back to a default; every message names the file and the field.

#include <string>
#include <string_view>

#include "engine/assets/AssetReader.h"
#include "engine/assets/AssetResult.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace platform {

inline constexpr std::string_view kAdSettingsAsset = "Ads/ads";

// The ranges of the simulation's numbers (fillRate is a chance, 0 to 1).
inline constexpr double kMaxLatencySeconds = 30.0;
inline constexpr double kMinVideoSeconds = 0.1;
inline constexpr double kMaxVideoSeconds = 60.0;

struct AdIdentifiers {
  std::string appID;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedVideoAdsID;
};

struct AdSettings {
  bool enabled = true;
  bool enableTestMode = true;
  AdIdentifiers account;
  AdIdentifiers testIdentifiers;
  SimulationSettings simulation;
};

void Decode(const engine::AssetReader& reader, AdIdentifiers& out);
void Decode(const engine::AssetReader& reader, SimulationSettings& out);
void Decode(const engine::AssetReader& reader, AdSettings& out);

// Loads and checks the settings asset at `path`. Never throws.
engine::AssetResult<AdSettings> LoadAdSettings(std::string_view path = kAdSettingsAsset);

}  // namespace platform
