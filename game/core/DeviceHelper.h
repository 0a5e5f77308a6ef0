#pragma once
// Haptic feedback through the maker's native vibration plugin, unless the player switched it off.
// Stateless: every call reads the stored "vibrate_switch" (on when absent) before it vibrates.

namespace Torvane {

class DeviceHelper {
 public:
  static constexpr const char* kPluginClass = "com.torvane.zendraextension.DeviceHelper";
  static constexpr const char* kPluginMethod = "vibrate";  // one 32-bit argument: milliseconds
  static constexpr int kShortMilliseconds = 15;            // a cut ring
  static constexpr int kLongMilliseconds = 400;            // the cutter breaks

  static void Vibrate(int milliseconds);
  static void VibrateShort();
  static void VibrateLong();

 private:
  static bool Allowed();
};

}  // namespace Torvane
