#pragma once
// The game's door to code of the platform it runs on: static methods of named native classes that
// take one integer and return nothing (the vibration plugin's "vibrate"). The game names a class and
// a method; each platform build registers what answers them. The desktop build answers
// DesktopPlugins.h's classes from the start, so nothing needs registering before the first call.
//
// One table for the program, used from the frame-loop thread only.

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

class NativeBridge {
 public:
  using StaticIntMethod = std::function<void(int32_t)>;

  // Calls className.methodName(argument) and returns true, or logs a warning and returns false
  // when this platform has no such class or method. Nothing is returned or waited for.
  static bool CallStatic(std::string_view className, std::string_view methodName, int32_t argument);

  // Registers (or replaces) the handler of className.methodName.
  static void Register(std::string_view className, std::string_view methodName, StaticIntMethod method);
  // Removes a handler; returns whether there was one.
  static bool Unregister(std::string_view className, std::string_view methodName);
  static bool Has(std::string_view className, std::string_view methodName);
  // Back to what the desktop build starts with (tests that registered their own handlers).
  static void ResetToDesktopDefaults();
};

}  // namespace platform
