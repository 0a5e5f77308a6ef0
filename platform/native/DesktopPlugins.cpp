/*
 * Supplies the table of handlers the bridge starts with: one entry, which turns a vibrate call
 * into a gamepad rumble.
 */
#include "platform/native/DesktopPlugins.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "platform/native/RumbleOutput.h"

namespace platform {

std::vector<DesktopPlugin> DesktopPlugins() {
  return {{kDeviceHelperClass, kVibrateMethod, &VibrateWithRumble}};
}

void VibrateWithRumble(int32_t milliseconds) {
  if (milliseconds <= 0) {
    engine::Log::Debug("native: vibrate(" + std::to_string(milliseconds) + ") has no length; ignored");
    return;
  }
  // Only the upper bound is left to apply here: 5000 becomes 1000, 40 stays 40.
  RumbleOutput::Instance().Rumble(std::min(milliseconds, kMaxVibrateMs));
}

}  // namespace platform
