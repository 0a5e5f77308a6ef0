#pragma once
// The settings of the build, from the data file "build" (assets/build.json). Every field is
// optional; unknown fields are refused, so a misspelt one is reported instead of ignored:
//
//   { "ratingStore": { "scheme": "https", "host": "store.example.org" } }
//
// The rating prompt's store page is built from these: scheme://host/store/apps/details?id={0}. An
// empty host (the desktop default) means this build has no store page.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetReader.h"

namespace spinward {

inline constexpr std::string_view kBuildSettingsPath = "build";

struct StoreSettings {
  std::string scheme = "https";  // "https" or "http"
  std::string host;              // a host name, optionally with ":port"; empty: no store
};

struct BuildSettings {
  StoreSettings ratingStore;
};

void Decode(const engine::AssetReader& reader, StoreSettings& out);
void Decode(const engine::AssetReader& reader, BuildSettings& out);

// The build's settings; a missing or bad file logs why (file and field) and gives the defaults.
BuildSettings LoadBuildSettings();
// Every problem of the file, each naming the file and the field; empty when it is sound.
std::vector<std::string> CheckBuildSettings();

// "<scheme>://<host>/store/apps/details?id={0}", or empty when the host is.
std::string StorePageTemplate(const StoreSettings& store);

}  // namespace spinward
