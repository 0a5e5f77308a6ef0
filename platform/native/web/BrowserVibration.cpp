/*
 * Passes vibration requests to the page's navigator, checking on each call that the function
 * exists.
 */
#include "platform/native/web/BrowserVibration.h"

#include <emscripten.h>

namespace platform {

bool BrowserVibration::Rumble(int32_t milliseconds) {
  return EM_ASM_INT(
             {
               if (typeof navigator == 'undefined' || typeof navigator.vibrate != 'function') return 0;
               try {
                 // The browser may refuse and return false, which counts as no rumble.
                 return navigator.vibrate($0) ? 1 : 0;
               } catch (e) {
                 return 0;
               }
             },
             milliseconds) != 0;
}

void BrowserVibration::Stop() {
  // A length of 0 cancels a running vibration.
  EM_ASM({
    if (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function') navigator.vibrate(0);
  });
}

}  // namespace platform
