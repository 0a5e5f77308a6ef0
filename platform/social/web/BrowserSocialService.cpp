/*
 * Prints each activation's line to standard output, flushed at once, then calls the desktop
 * version, which takes the time again for its own line.
 */
#include "platform/social/web/BrowserSocialService.h"

#include <chrono>
#include <cstdio>

#include "engine/system/Application.h"

namespace platform {

void BrowserSocialService::ActivateApp() {
  // Standard output is the console's log.
  const std::string line =
      ActivationLine(engine::Application::Identifier(), std::chrono::system_clock::now());
  std::printf("social: %s\n", line.c_str());
  std::fflush(stdout);
  DesktopSocialService::ActivateApp();
}

}  // namespace platform
