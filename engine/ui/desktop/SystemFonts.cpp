// Fonts on the desktop: fontconfig finds the installed ones.

#include "engine/ui/SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace engine {
namespace {

bool fontconfigStarted = false;  // by FcInit here; FcFini when the text state goes

}  // namespace

std::optional<FontFace> SystemFontLookup(const std::string& pattern) {
  if (!fontconfigStarted) fontconfigStarted = FcInit() == FcTrue;
  if (!fontconfigStarted) return std::nullopt;
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!query) return std::nullopt;
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  if (!match) return std::nullopt;
  std::optional<FontFace> face;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    face = FontFace{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return face;
}

void ReleaseSystemFonts() {
  if (fontconfigStarted) FcFini();
  fontconfigStarted = false;
}

}  // namespace engine
