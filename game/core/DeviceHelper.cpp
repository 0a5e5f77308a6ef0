#include "game/core/DeviceHelper.h"

#include "game/core/SettingsKeys.h"
#include "game/core/StoredValues.h"
#include "platform/native/NativeBridge.h"

namespace Torvane {

bool DeviceHelper::Allowed() {
  namespace keys = spinward::keys;
  return spinward::stored::Switch(keys::kVibrateSwitch, keys::kDefaultVibrateSwitch) == keys::kSwitchOn;
}

void DeviceHelper::Vibrate(int milliseconds) {
  if (!Allowed()) return;
  // Fire and forget: nothing comes back. A platform without the plugin logs it once per call.
  platform::NativeBridge::CallStatic(kPluginClass, kPluginMethod, milliseconds);
}

void DeviceHelper::VibrateShort() {
  if (Allowed()) Vibrate(kShortMilliseconds);
}

void DeviceHelper::VibrateLong() {
  if (Allowed()) Vibrate(kLongMilliseconds);
}

}  // namespace Torvane
