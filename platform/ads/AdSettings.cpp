#include "platform/ads/AdSettings.h"

#include "engine/assets/Assets.h"

namespace platform {
namespace {

// The identifiers in use must all be there; the messages name the field, never a value.
void RequireAll(const engine::AssetReader& reader, std::string_view field, const AdIdentifiers& ids) {
  if (!reader.Has(field)) return;
  engine::AssetReader child = reader.Child(field);
  for (auto [name, value] : {std::pair<std::string_view, const std::string*>{"appID", &ids.appID},
                             {"bannerID", &ids.bannerID},
                             {"interstitialID", &ids.interstitialID},
                             {"rewardedVideoAdsID", &ids.rewardedVideoAdsID}}) {
    if (value->empty()) child.FailField(name, "must not be empty");
  }
}

}  // namespace

void Decode(const engine::AssetReader& reader, AdIdentifiers& out) {
  reader.RejectUnknownFields({"appID", "bannerID", "interstitialID", "rewardedVideoAdsID"});
  reader.Field("appID", out.appID);
  reader.Field("bannerID", out.bannerID);
  reader.Field("interstitialID", out.interstitialID);
  reader.Field("rewardedVideoAdsID", out.rewardedVideoAdsID);
}

void Decode(const engine::AssetReader& reader, SimulationSettings& out) {
  reader.RejectUnknownFields({"fillRate", "latencySeconds", "videoSeconds"});
  if (reader.Field("fillRate", out.fillRate) && !(out.fillRate >= 0.0 && out.fillRate <= 1.0))
    reader.FailField("fillRate", "must be from 0 to 1, got " + std::to_string(out.fillRate));
  if (reader.Field("latencySeconds", out.latencySeconds) && !(out.latencySeconds >= 0.0))
    reader.FailField("latencySeconds", "must not be negative, got " + std::to_string(out.latencySeconds));
  if (reader.Field("videoSeconds", out.videoSeconds) && !(out.videoSeconds > 0.0))
    reader.FailField("videoSeconds", "must be above 0, got " + std::to_string(out.videoSeconds));
}

void Decode(const engine::AssetReader& reader, AdSettings& out) {
  reader.RejectUnknownFields({"enabled", "enableTestMode", "account", "testIdentifiers", "simulation"});
  reader.Field("enabled", out.enabled);
  reader.Field("enableTestMode", out.enableTestMode);
  reader.Field("account", out.account);
  reader.Field("testIdentifiers", out.testIdentifiers);
  reader.Field("simulation", out.simulation);
  if (out.enableTestMode) {
    RequireAll(reader, "testIdentifiers", out.testIdentifiers);
  } else {
    RequireAll(reader, "account", out.account);
  }
}

engine::AssetResult<AdSettings> LoadAdSettings(std::string_view path) {
  return engine::Assets::Load<AdSettings>(path);
}

}  // namespace platform
