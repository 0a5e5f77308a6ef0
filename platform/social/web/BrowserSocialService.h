#pragma once
// The social layer in the browser: each activation's line goes to the browser's console, where a
// page's developer looks, and, as on the desktop, to events.jsonl in the data directory (kept in
// the browser's storage when the browser allows it).

#include "platform/social/SocialService.h"

namespace platform {

class BrowserSocialService : public DesktopSocialService {
 public:
  void ActivateApp() override;
};

}  // namespace platform
