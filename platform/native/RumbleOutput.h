#pragma once
// Where the desktop's vibration goes: a gamepad rumble. An interface so tests put a fake in the
// slot and see the calls; the program's default drives SDL game controllers.
//
// The default rumbles only while a window is open: SDL stops a rumble when its time is up during
// event pumping, which only the window driver does every frame. Headless runs get a debug line.
// The window driver calls Stop() when the game pauses.

#include <cstdint>
#include <memory>
#include <unordered_map>

struct _SDL_GameController;

namespace platform {

class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  // One rumble of `milliseconds` (1..kMaxVibrateMs) on every connected controller that can;
  // returns whether any did.
  virtual bool Rumble(int32_t milliseconds) = 0;
  // Ends every rumble at once.
  virtual void Stop() = 0;

  // The one-instance slot; holds an SdlGamepadRumble until something else is installed.
  // SetInstance returns the output it replaces; null empties the slot (a fresh default follows).
  static RumbleOutput& Instance();
  static std::unique_ptr<RumbleOutput> SetInstance(std::unique_ptr<RumbleOutput> output);
};

class SdlGamepadRumble : public RumbleOutput {
 public:
  SdlGamepadRumble() = default;
  ~SdlGamepadRumble() override;
  SdlGamepadRumble(const SdlGamepadRumble&) = delete;
  SdlGamepadRumble& operator=(const SdlGamepadRumble&) = delete;

  bool Rumble(int32_t milliseconds) override;
  void Stop() override;

 private:
  bool EnsureSubsystem();
  void RefreshControllers();
  void CloseAll();

  bool ownsSubsystem_ = false;
  bool subsystemFailed_ = false;
  // Controllers this output opened, by joystick instance id; kept open, since closing one ends its
  // rumble at once.
  std::unordered_map<int32_t, _SDL_GameController*> controllers_;
  bool toldQuiet_ = false;  // the reason nothing rumbles is in the log already
};

}  // namespace platform
