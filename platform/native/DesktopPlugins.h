#pragma once
// The native classes the desktop build answers, standing in for the phone plugins the game was
// made for. The vibration plugin becomes a gamepad rumble.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/native/NativeBridge.h"

namespace platform {

inline constexpr std::string_view kDeviceHelperClass = "com.torvane.zendraextension.DeviceHelper";
inline constexpr std::string_view kVibrateMethod = "vibrate";  // one argument: milliseconds

// Longest rumble the desktop gives: a duration is always short and finite, so a stray large value
// cannot leave a controller shaking.
inline constexpr int32_t kMaxVibrateMs = 1000;

struct DesktopPlugin {
  std::string_view className;
  std::string_view methodName;
  NativeBridge::StaticIntMethod method;
};

std::vector<DesktopPlugin> DesktopPlugins();

// DeviceHelper.vibrate(milliseconds) on the desktop: clamps the length to 1..kMaxVibrateMs and
// hands it to the rumble output; zero or negative lengths do nothing.
void VibrateWithRumble(int32_t milliseconds);

}  // namespace platform
