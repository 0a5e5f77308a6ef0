#pragma once
// Private to engine/audio: the SDL_mixer device.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioSettings;

// Opens the device, or returns null after logging why (no driver, no device, a busy device).
std::unique_ptr<AudioBackend> OpenSdlMixer(const AudioSettings& settings);

}  // namespace engine
