/*
 * Turns the build data file into checked settings and a store page address template. The outer
 * Decode hands "ratingStore" to the inner one, which fills in defaults first and then judges the
 * values, so an omitted field is held to the same rules as a written one. LoadBuildSettings falls
 * back to defaults on an error, while CheckBuildSettings returns the problems to its caller.
 */
#include "game/core/BuildSettings.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace spinward {
namespace {

// A host name (letters, digits, hyphens, dot-separated labels that neither start nor end with a
// hyphen), optionally ":port". Nothing else can reach the address: no user part, path or query.
bool IsHost(std::string_view host) {
  std::string_view name = host;
  // Splits at the first colon, so a second one lands in the port and fails the digit test:
  // "a:b:80" leaves "b:80".
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    // Five digits at most keep the sum below within an int; "99999" gets as far as the range test
    // and fails there.
    if (port.empty() || port.size() > 5) return false;
    int number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return false;
    name = host.substr(0, colon);
  }
  if (name.empty() || name.size() > 253) return false;
  std::size_t labelStart = 0;
  // Runs one step past the end so that the last label is checked too. For "a." that step finds an
  // empty label at index 2 and refuses the name.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '.') {
      const std::string_view label = name.substr(labelStart, i - labelStart);
      if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
      labelStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

void Decode(const engine::AssetReader& reader, StoreSettings& out) {
  reader.RejectUnknownFields({"scheme", "host"});
  reader.Optional("scheme", out.scheme, "https");
  reader.Optional("host", out.host, std::string());
  if (out.scheme != "https" && out.scheme != "http") {
    reader.FailField("scheme", "must be \"https\" or \"http\", got \"" + out.scheme + "\"");
  }
  // Empty means no store, so it skips the host check, which would refuse it.
  if (!out.host.empty() && !IsHost(out.host)) {
    reader.FailField(
        "host",
        "must be a host name (letters, digits, '-' and '.', optionally \":port\"), got \"" + out.host + "\"");
  }
}

void Decode(const engine::AssetReader& reader, BuildSettings& out) {
  reader.RejectUnknownFields({"ratingStore"});
  reader.Optional("ratingStore", out.ratingStore, StoreSettings{});
}

BuildSettings LoadBuildSettings() {
  engine::AssetResult<BuildSettings> loaded = engine::Assets::Load<BuildSettings>(kBuildSettingsPath);
  if (!loaded) {
    engine::Log::Error(loaded.Error() + "; the build's defaults apply (no store page)");
    return BuildSettings{};
  }
  return *loaded;
}

std::vector<std::string> CheckBuildSettings() {
  engine::AssetResult<engine::AssetDocument> document = engine::Assets::LoadDocument(kBuildSettingsPath);
  if (!document) return {document.Error()};
  // Scratch target: only the list of problems leaves this function.
  BuildSettings settings;
  return engine::DecodeInto(document->json, document->file, settings);
}

std::string StorePageTemplate(const StoreSettings& store) {
  if (store.host.empty()) return {};
  // The "{0}" stays in the result as literal text.
  return store.scheme + "://" + store.host + "/store/apps/details?id={0}";
}

}  // namespace spinward
