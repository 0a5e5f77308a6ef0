#pragma once
// Text to pixels through SDL2_ttf. Fonts are found by fontconfig patterns, a Latin face first and
// then one that covers Chinese (":lang=zh-cn"); each character is drawn by the first face that has
// its glyph, so a mixed string becomes runs per face (SDL2_ttf has no fallback of its own). A
// character no face has is drawn as an empty box and the text is logged once, naming the
// characters: a missing font never stops the game.
//
// Each face is opened once and set to the size of the text being drawn. SDL2_ttf's glyph cache
// holds 256 glyphs keyed by the low byte of the glyph, which Chinese text thrashes, and a size
// change empties it, so callers keep the result (labels keep a texture) and draw again only on a
// change.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFace {
  std::string path;
  int index = 0;  // face in a .ttc collection
};

// Finds the font file for a fontconfig pattern, or nothing.
using FontLookup = std::function<std::optional<FontFace>(const std::string& pattern)>;

enum class TextAlign { Left, Center, Right };

struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // white, coverage in alpha, top row first
  std::u32string missing;          // characters no face could draw
};

namespace text {

// Replaces the font lookup (null: fontconfig) and forgets every open font.
void SetFontLookup(FontLookup lookup);
// The patterns tried in order; the default is {"DejaVu Sans", ":lang=zh-cn"}.
void SetFontPatterns(std::vector<std::string> patterns);
// The faces found for the current patterns (duplicates dropped).
std::vector<FontFace> Faces();

// Lays out and draws `utf8` at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line
// feeds). Lines break at spaces, and between Chinese characters.
TextImage Render(std::string_view utf8, int pixelSize, int wrapWidth, TextAlign align);
// The same into `out`, reusing its buffers and the raster's own (kept per thread) once they have
// grown to the largest text drawn; only SDL_ttf's surface for each run of text is made anew.
void RenderInto(std::string_view utf8, int pixelSize, int wrapWidth, TextAlign align, TextImage& out);
// How many texts Render and RenderInto have drawn in this process, on any thread.
std::uint64_t RenderCount();

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace text
}  // namespace engine
