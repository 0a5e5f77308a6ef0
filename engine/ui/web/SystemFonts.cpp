// Fonts in the browser: there is no fontconfig, so the build packs two fonts into the page's data
// (cut down to the characters the game draws) and the patterns the text system asks for map to them.

#include "engine/ui/SystemFonts.h"

namespace engine {

std::optional<FontFace> SystemFontLookup(const std::string& pattern) {
  if (pattern.find("lang=zh") != std::string::npos) return FontFace{"/fonts/chinese.ttf", 0};
  return FontFace{"/fonts/latin.ttf", 0};
}

void ReleaseSystemFonts() {}
void ForgetSystemFontCache() {}

}  // namespace engine
