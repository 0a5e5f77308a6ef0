/*
 * Holds the program's one rumble output and drives SDL game controllers as its default. A Rumble
 * call makes sure the controller subsystem runs, brings the map of open controllers up to date,
 * then shakes those that can. There is no separate connect step: a pad plugged in during play is
 * picked up at the next rumble.
 */
#include "platform/native/RumbleOutput.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace platform {
namespace {

// Both motors: the low one carries the long buzz of a break, the high one the tick of a cut ring.
constexpr Uint16 kLowFrequency = 0xA000;
constexpr Uint16 kHighFrequency = 0xFFFF;

std::unique_ptr<RumbleOutput>& Slot() {
  static std::unique_ptr<RumbleOutput> slot;
  return slot;
}

}  // namespace

RumbleOutput& RumbleOutput::Instance() {
  std::unique_ptr<RumbleOutput>& slot = Slot();
  if (!slot) slot = std::make_unique<SdlGamepadRumble>();
  return *slot;
}

std::unique_ptr<RumbleOutput> RumbleOutput::SetInstance(std::unique_ptr<RumbleOutput> output) {
  // After the swap the parameter holds the previous output, so ownership passes to the caller.
  std::swap(Slot(), output);
  return output;
}

SdlGamepadRumble::~SdlGamepadRumble() {
  // After SDL_Quit the controllers are gone already; closing them again would touch freed memory.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // Handles are closed before the subsystem that backs them is shut down.
  CloseAll();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The order of the checks matters: a subsystem started elsewhere is accepted even after our own
// attempt failed, while a remembered failure stops a new attempt at every vibration.
bool SdlGamepadRumble::EnsureSubsystem() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
  if (subsystemFailed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    subsystemFailed_ = true;
    engine::Log::Debug(std::string("native: no game controller support (") + SDL_GetError() +
                       "); vibration is off");
    return false;
  }
  // Only a subsystem started here is shut down by the destructor; one that was already running is
  // left to its owner.
  ownsSubsystem_ = true;
  return true;
}

void SdlGamepadRumble::RefreshControllers() {
  std::erase_if(controllers_, [](auto& entry) {
    if (SDL_GameControllerGetAttached(entry.second)) return false;
    SDL_GameControllerClose(entry.second);
    return true;
  });
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index)) continue;
    // The device index shifts as pads come and go, the instance id does not, so the id is the key.
    // Skipping known ids also keeps one open per controller, matching the single close.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (controllers_.contains(id)) continue;
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) controllers_[id] = controller;
  }
}

bool SdlGamepadRumble::Rumble(int32_t milliseconds) {
  // Why nothing shakes is said once, not at every cut, until a rumble gets through again.
  if (!EnsureSubsystem()) {
    if (!toldQuiet_) engine::Log::Debug("native: vibrate " + std::to_string(milliseconds) + " ms: no window, no rumble");
    toldQuiet_ = true;
    return false;
  }
  RefreshControllers();
  bool rumbled = false;
  for (auto& [id, controller] : controllers_) {
    if (SDL_GameControllerHasRumble(controller) &&
        SDL_GameControllerRumble(controller, kLowFrequency, kHighFrequency,
                                 static_cast<Uint32>(milliseconds)) == 0) {
      // No early exit: the remaining controllers must shake too.
      rumbled = true;
    }
  }
  if (!rumbled && !toldQuiet_) {
    engine::Log::Debug("native: vibrate " + std::to_string(milliseconds) +
                       " ms: no game controller with rumble connected");
  }
  toldQuiet_ = !rumbled;
  return rumbled;
}

void SdlGamepadRumble::Stop() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // Zero strength on both motors ends a running rumble; the controllers stay open for the next
  // one.
  for (auto& [id, controller] : controllers_) SDL_GameControllerRumble(controller, 0, 0, 0);
}

void SdlGamepadRumble::CloseAll() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
}

}  // namespace platform
