#pragma once
// The settings of the build, from the data file "build" (assets/build.json). Every field is
// optional; unknown fields are refused, so a misspelt one is reported instead of ignored:
//
//   { "applicationId": "io.github.spinward.Spinward",
//     "ratingStore": { "scheme": "https", "host": "store.example.org" } }
//
// The application identifier names the installed game: the store page's id, the activation log's
// app, the desktop window's class (which matches the desktop entry and its icon). It is a
// reverse-DNS name: two or more dot-separated parts of letters, digits and '_', each starting with a
// letter. The rating prompt's store page is built from the store settings:
// scheme://host/store/apps/details?id={0}. An empty host (the desktop default) means this build has
// no store page.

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

inline constexpr std::string_view kDefaultApplicationId = "io.github.spinward.Spinward";

struct BuildSettings {
  std::string applicationId{kDefaultApplicationId};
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
