/*
 * Loads the advertising settings and builds the services template from them, each on first use and
 * kept in a function-local static.
 */
#include "game/ads/AdServices.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ads/ServicesManager.h"

namespace spinward {

const platform::AdSettings* BuildAdSettings() {
  // A failed load is kept too, as an empty optional, so later calls return null without reading or
  // logging again.
  static const std::optional<platform::AdSettings> settings = []() -> std::optional<platform::AdSettings> {
    engine::AssetResult<platform::AdSettings> loaded = platform::LoadAdSettings();
    if (!loaded) {
      engine::Log::Error(loaded.Error());
      engine::Log::Error("the advertising settings were not loaded; the game runs without adverts");
      return std::nullopt;
    }
    return *loaded;
  }();
  return settings ? &*settings : nullptr;
}

std::shared_ptr<const engine::Template> ServicesTemplate() {
  static const std::shared_ptr<const engine::Template> made = [] {
    auto services = std::make_shared<engine::Template>("Services");
    auto& manager = services->Root().Add<ServicesManager>();
    // Without settings the manager keeps its member defaults: empty identifiers, test mode off.
    if (const platform::AdSettings* settings = BuildAdSettings()) manager.Configure(*settings);
    return services;
  }();
  return made;
}

}  // namespace spinward
