#pragma once
// The build's advertising settings and the services template made from them.

#include <memory>

#include "engine/core/Scene.h"
#include "platform/ads/AdSettings.h"

namespace spinward {

// assets/Ads/ads.json, read once per run of the program. Null when the file is broken: the error is
// logged once (file and field) and the game runs without adverts.
const platform::AdSettings* BuildAdSettings();

// The template the game manager instantiates the services from ("Services"), built once.
std::shared_ptr<const engine::Template> ServicesTemplate();

}  // namespace spinward
