#pragma once
// The browser's vibration (navigator.vibrate, on phones that have it) in the slot the desktop's
// gamepad rumble fills. Where the browser has no vibration the call does nothing.

#include "platform/native/RumbleOutput.h"

namespace platform {

class BrowserVibration : public RumbleOutput {
 public:
  bool Rumble(int32_t milliseconds) override;
  void Stop() override;
};

}  // namespace platform
