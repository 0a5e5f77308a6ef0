#pragma once
// Where the text system finds its fonts when no lookup is set: one file per target, chosen by the
// build (desktop/: fontconfig over the installed fonts, the faces found kept in
// Application::CacheDirectory()/fonts while the fonts and fontconfig's configuration stay as they
// were; web/: the fonts packed into the page's data).

#include <optional>
#include <string>

#include "engine/ui/TextRaster.h"

namespace engine {

// The font file for a fontconfig-style pattern ("DejaVu Sans", ":lang=zh-cn"), or nothing.
std::optional<FontFace> SystemFontLookup(const std::string& pattern);
// Releases what the lookup started (called when the text state goes).
void ReleaseSystemFonts();
// Reads the kept faces again at the next lookup (tests).
void ForgetSystemFontCache();

}  // namespace engine
