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
  // Ranges a real network keeps to: a load that takes longer than half a minute, or a video longer
  // than a minute, is a typing slip, and a huge one would overflow the network's clock.
  reader.FieldIn("fillRate", out.fillRate, 0.0, 1.0);
  reader.FieldIn("latencySeconds", out.latencySeconds, 0.0, kMaxLatencySeconds);
  reader.FieldIn("videoSeconds", out.videoSeconds, kMinVideoSeconds, kMaxVideoSeconds);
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
