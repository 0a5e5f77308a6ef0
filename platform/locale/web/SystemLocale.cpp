#include "platform/locale/SystemLocale.h"

#include <emscripten.h>

namespace platform {

std::string SystemLocale() {
  // navigator.language ("zh-CN", "en-US"): a language tag is short; a longer one is cut, which
  // keeps its language and script.
  char buffer[64] = {};
  EM_ASM(
      {
        var language =
            (typeof navigator != "undefined" && navigator.language) ? String(navigator.language) : "";
        stringToUTF8(language, $0, $1);
      },
      buffer, static_cast<int>(sizeof buffer));
  return buffer;
}

}  // namespace platform
