#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/ui/SystemFonts.h"

namespace engine {

namespace {

// The face in `file` at `size`, or null with SDL's error set. SDL_ttf's own opening by name leaves
// the file to every program the game starts (the browser it hands an address to; a test's copy of
// the game), and faces stay open for the run: the file is opened here, closed on exec.
TTF_Font* OpenFontFile(const FontFace& file, int size) {
  const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (!stream) {
    SDL_SetError("%s", std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
  if (!source) {
    std::fclose(stream);
    return nullptr;
  }
  return TTF_OpenFontIndexRW(source, 1, size, file.index);  // closes the file when it fails, or with the font
}

// An open face costs FreeType's tables and the shaper's caches (about half a megabyte for the
// Chinese face); a size change empties the face's glyph cache. So the first face, which draws
// nearly every text of an English screen and the digits of a Chinese one, keeps one font per size
// it draws at: a score redrawn every few frames finds its glyphs cached whatever was drawn between.
// The other faces are opened once and set to the size of each text.
struct FontState {
  static constexpr int kFaceWithSizes = 0;
  struct OpenFace {
    bool tried = false;
    TTF_Font* font = nullptr;  // null once tried: the face cannot be opened (logged once)
    int size = 0;              // the size it is set to
    std::vector<std::pair<int, TTF_Font*>> sizes;  // kFaceWithSizes: its other sizes, opened once
  };
  struct Metrics {
    int lineSkip = 0;
    int ascent = 0;
  };

  FontLookup lookup;
  std::vector<std::string> patterns{"DejaVu Sans", ":lang=zh-cn"};
  bool resolved = false;
  std::vector<FontFace> faces;
  std::vector<OpenFace> open;                      // by face
  std::map<std::pair<int, int>, Metrics> metrics;  // (face, pixel size); none for a face not open
  bool ttfTried = false;
  bool ttfReady = false;
  bool ttfStartedHere = false;

  // The end of the program's text: what the text system started is released, so that nothing of
  // the font libraries is left for the leak checker (fontconfig keeps its configuration otherwise).
  ~FontState() {
    Forget();
    if (ttfStartedHere) TTF_Quit();
    ReleaseSystemFonts();
  }
  void Forget() {
    for (OpenFace& face : open) {
      if (face.font) TTF_CloseFont(face.font);
      for (auto& [size, font] : face.sizes) TTF_CloseFont(font);
    }
    open.clear();
    metrics.clear();
    faces.clear();
    resolved = false;
  }

  void Resolve() {
    if (resolved) return;
    resolved = true;
    if (!ttfTried) {
      ttfTried = true;
      ttfReady = TTF_WasInit() != 0;
      if (!ttfReady) ttfReady = ttfStartedHere = TTF_Init() == 0;
      if (!ttfReady)
        Log::Error(std::string("Text: SDL_ttf did not start (") + TTF_GetError() + "); text shows as boxes");
    }
    for (const std::string& pattern : patterns) {
      std::optional<FontFace> face = lookup ? lookup(pattern) : SystemFontLookup(pattern);
      if (!face || face->path.empty()) {
        Log::Warning("Text: no font found for '" + pattern + "'");
        continue;
      }
      bool seen = std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) {
        return f.path == face->path && f.index == face->index;
      });
      if (!seen) faces.push_back(*face);
    }
    open.assign(faces.size(), OpenFace{});
    // The files are found: what the lookup loaded to find them is not needed again.
    if (!lookup) ReleaseSystemFonts();
  }

  // The face opened (at `size` if it was not open yet), at whatever size it has: enough to ask
  // which characters it has. Null when it cannot be opened.
  TTF_Font* Any(int face, int size) {
    OpenFace& f = open[static_cast<std::size_t>(face)];
    if (f.tried) return f.font;
    f.tried = true;
    if (ttfReady) {
      const FontFace& file = faces[static_cast<std::size_t>(face)];
      f.font = OpenFontFile(file, size);
      if (!f.font) Log::Warning("Text: cannot open font '" + file.path + "': " + TTF_GetError());
      f.size = size;
    }
    return f.font;
  }

  // The face set to `size`, or null.
  TTF_Font* Sized(int face, int size) {
    TTF_Font* font = Any(face, size);
    OpenFace& f = open[static_cast<std::size_t>(face)];
    if (font && f.size != size && face == kFaceWithSizes) {
      for (auto& [at, sized] : f.sizes) {
        if (at == size) return sized;
      }
      const FontFace& file = faces[static_cast<std::size_t>(face)];
      if (TTF_Font* sized = OpenFontFile(file, size)) {
        f.sizes.emplace_back(size, sized);
        return sized;
      }
      // It opened at one size: the size is set as for the other faces.
    }
    if (font && f.size != size) {
      // Setting a size is what opening at that size does: the same metrics and the same pixels.
      if (TTF_SetFontSize(font, size) != 0) {
        Log::Warning("Text: cannot size font '" + faces[static_cast<std::size_t>(face)].path + "' to " +
                     std::to_string(size) + ": " + TTF_GetError());
      }
      f.size = size;
    }
    return font;
  }

  // The face's line skip and ascent at `size`, kept so that a size is set only to draw at it.
  const Metrics* MetricsOf(int face, int size) {
    auto key = std::make_pair(face, size);
    auto found = metrics.find(key);
    if (found != metrics.end()) return &found->second;
    TTF_Font* font = Sized(face, size);
    if (!font) return nullptr;
    return &metrics.emplace(key, Metrics{TTF_FontLineSkip(font), TTF_FontAscent(font)}).first->second;
  }
};

FontState& State() {
  static FontState state;
  return state;
}

bool IsWide(char32_t c) {
  return c >= 0x2E80 &&
         (c <= 0x9FFF || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000);
}

struct Glyph {
  char32_t code;
  int face;  // -1: no face has it
  int advance;
};

// Copies a rendered run's coverage into the alpha buffer, keeping the larger value where runs meet.
void BlitCoverage(SDL_Surface* surface, std::vector<std::uint8_t>& alpha, int width, int height, int left,
                  int top) {
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  const auto* bytes = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y) {
    int dy = top + y;
    if (dy < 0 || dy >= height) continue;
    // Rows are padded: step by the pitch, not the width.
    const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    for (int x = 0; x < argb->w; ++x) {
      int dx = left + x;
      if (dx < 0 || dx >= width) continue;
      std::uint32_t pixel;
      std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      auto a = static_cast<std::uint8_t>(pixel >> 24);
      std::uint8_t& dst = alpha[static_cast<std::size_t>(dy * width + dx)];
      dst = std::max(dst, a);
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  if (argb != surface) SDL_FreeSurface(argb);
}

void DrawBox(std::vector<std::uint8_t>& alpha, int width, int height, int x0, int y0, int x1, int y1,
             int thickness) {
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      bool edge = x < x0 + thickness || x >= x1 - thickness || y < y0 + thickness || y >= y1 - thickness;
      if (edge) alpha[static_cast<std::size_t>(y * width + x)] = 255;
    }
  }
}

}  // namespace

namespace text {

void SetFontLookup(FontLookup lookup) {
  State().Forget();
  State().lookup = std::move(lookup);
}

void SetFontPatterns(std::vector<std::string> patterns) {
  State().Forget();
  State().patterns = std::move(patterns);
}

std::vector<FontFace> Faces() {
  State().Resolve();
  return State().faces;
}

namespace {

struct Run {
  int face;
  std::size_t begin, end;
  int width;
};

// The raster's working buffers, kept with their capacity between texts.
struct Scratch {
  std::u32string decoded;
  std::vector<Glyph> glyphs;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::vector<Run> runs;               // every line's runs, one after another
  std::vector<std::size_t> lineRuns;   // where each line's runs begin in `runs`
  std::vector<int> lineWidths;
  std::vector<std::uint8_t> alpha;
  std::u32string part;
  std::string encoded;
};

Scratch& Buffers() {
  thread_local Scratch scratch;
  return scratch;
}

// `part` as UTF-8 in `out`.
void Encode(std::u32string_view part, std::string& out) {
  out.clear();
  for (char32_t c : part) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

void Decode(std::string_view utf8, std::u32string& out);

}  // namespace

TextImage Render(std::string_view utf8, int pixelSize, int wrapWidth, TextAlign align) {
  TextImage image;
  RenderInto(utf8, pixelSize, wrapWidth, align, image);
  return image;
}

namespace {
std::atomic<std::uint64_t> renders{0};
}  // namespace

std::uint64_t RenderCount() {
  return renders.load(std::memory_order_relaxed);
}

void RenderInto(std::string_view utf8, int pixelSize, int wrapWidth, TextAlign align, TextImage& image) {
  renders.fetch_add(1, std::memory_order_relaxed);
  Scratch& scratch = Buffers();
  FontState& state = State();
  state.Resolve();
  const int size = std::max(1, pixelSize);
  const int faceCount = static_cast<int>(state.faces.size());
  const int boxAdvance = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 0.6f)));

  image.width = image.height = 0;
  image.rgba.clear();
  image.missing.clear();
  std::vector<Glyph>& glyphs = scratch.glyphs;
  glyphs.clear();
  Decode(utf8, scratch.decoded);
  for (char32_t code : scratch.decoded) {
    if (code == U'\r') continue;
    if (code == U'\t') code = U' ';
    if (code == U'\n') {
      glyphs.push_back({code, -1, 0});
      continue;
    }
    Glyph glyph{code, -1, boxAdvance};
    for (int face = 0; face < faceCount; ++face) {
      TTF_Font* font = state.Any(face, size);
      if (!font || !TTF_GlyphIsProvided32(font, code)) continue;
      int advance = 0;
      TTF_GlyphMetrics32(state.Sized(face, size), code, nullptr, nullptr, nullptr, nullptr, &advance);
      glyph = {code, face, advance};
      break;
    }
    if (glyph.face < 0 && code != U' ' && image.missing.find(code) == std::u32string::npos)
      image.missing += code;
    glyphs.push_back(glyph);
  }

  // Greedy wrapping: a line breaks at its last space, or before or after a Chinese character, and
  // a word longer than the line is cut where it overflows.
  std::vector<std::pair<std::size_t, std::size_t>>& lines = scratch.lines;
  lines.clear();
  std::size_t start = 0, lastBreak = std::string::npos;
  int width = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.code == U'\n') {
      lines.emplace_back(start, i);
      start = i + 1;
      width = 0;
      lastBreak = std::string::npos;
      continue;
    }
    bool space = g.code == U' ';
    if (wrapWidth > 0 && !space && i > start && width + g.advance > wrapWidth) {
      std::size_t next = lastBreak != std::string::npos && lastBreak > start ? lastBreak : i;
      lines.emplace_back(start, next);
      start = next;
      while (start < i && glyphs[start].code == U' ') ++start;
      width = 0;
      for (std::size_t k = start; k < i; ++k) width += glyphs[k].advance;
      lastBreak = std::string::npos;
    }
    if (IsWide(g.code) && i > start) lastBreak = i;
    width += g.advance;
    if (space || IsWide(g.code)) lastBreak = i + 1;
  }
  lines.emplace_back(start, glyphs.size());

  int lineSkip = 0, ascent = 0;
  for (int face = 0; face < faceCount; ++face) {
    if (const FontState::Metrics* m = state.MetricsOf(face, size)) {
      lineSkip = std::max(lineSkip, m->lineSkip);
      ascent = std::max(ascent, m->ascent);
    }
  }
  if (lineSkip == 0) {
    lineSkip = static_cast<int>(std::lround(static_cast<float>(size) * 1.2f));
    ascent = static_cast<int>(std::lround(static_cast<float>(size) * 0.9f));
  }

  std::vector<Run>& runs = scratch.runs;
  std::vector<std::size_t>& lineRuns = scratch.lineRuns;
  std::vector<int>& lineWidths = scratch.lineWidths;
  std::u32string& part = scratch.part;
  runs.clear();
  lineRuns.clear();
  lineWidths.clear();
  bool anything = false;
  for (auto [b, e] : lines) {
    while (e > b && glyphs[e - 1].code == U' ') --e;
    lineRuns.push_back(runs.size());
    int lineWidth = 0;
    for (std::size_t i = b; i < e;) {
      std::size_t j = i;
      while (j < e && glyphs[j].face == glyphs[i].face) ++j;
      Run run{glyphs[i].face, i, j, 0};
      if (run.face >= 0) {
        part.clear();
        for (std::size_t k = i; k < j; ++k) part += glyphs[k].code;
        Encode(part, scratch.encoded);
        int h = 0;
        TTF_SizeUTF8(state.Sized(run.face, size), scratch.encoded.c_str(), &run.width, &h);
      } else {
        run.width = static_cast<int>(j - i) * boxAdvance;
      }
      lineWidth += run.width;
      runs.push_back(run);
      i = j;
    }
    anything = anything || runs.size() > lineRuns.back();
    lineWidths.push_back(lineWidth);
  }
  lineRuns.push_back(runs.size());
  if (!anything) return;

  image.width = std::max(1, *std::max_element(lineWidths.begin(), lineWidths.end()));
  image.height = lineSkip * static_cast<int>(lines.size());
  std::vector<std::uint8_t>& alpha = scratch.alpha;
  alpha.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    int x = align == TextAlign::Left     ? 0
            : align == TextAlign::Center ? (image.width - lineWidths[li]) / 2
                                         : image.width - lineWidths[li];
    int top = static_cast<int>(li) * lineSkip;
    for (std::size_t ri = lineRuns[li]; ri < lineRuns[li + 1]; ++ri) {
      const Run& run = runs[ri];
      if (run.face >= 0) {
        TTF_Font* font = state.Sized(run.face, size);
        part.clear();
        for (std::size_t k = run.begin; k < run.end; ++k) part += glyphs[k].code;
        Encode(part, scratch.encoded);
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, scratch.encoded.c_str(), SDL_Color{255, 255, 255, 255})) {
          BlitCoverage(surface, alpha, image.width, image.height, x, top + ascent - TTF_FontAscent(font));
          SDL_FreeSurface(surface);
        }
      } else {
        int thickness = std::max(1, size / 16);
        for (std::size_t k = run.begin; k < run.end; ++k) {
          if (glyphs[k].code == U' ') continue;
          int left = x + static_cast<int>(k - run.begin) * boxAdvance;
          DrawBox(alpha, image.width, image.height, left + boxAdvance / 8, top + ascent - size * 7 / 10,
                  left + boxAdvance - boxAdvance / 8, top + ascent, thickness);
        }
      }
      x += run.width;
    }
  }
  image.rgba.resize(alpha.size() * 4);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    image.rgba[i * 4 + 0] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = 255;
    image.rgba[i * 4 + 3] = alpha[i];
  }
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  Decode(utf8, out);
  return out;
}

namespace {

void Decode(std::string_view utf8, std::u32string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    int length = byte < 0x80           ? 1
                 : (byte >> 5) == 0x6  ? 2
                 : (byte >> 4) == 0xE  ? 3
                 : (byte >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code = length == 1   ? byte
                    : length == 2 ? (byte & 0x1F)
                    : length == 3 ? (byte & 0x0F)
                                  : (byte & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += U'\uFFFD';  // a broken byte shows as the replacement character, the rest still reads
      ++i;
      continue;
    }
    out += code;
    i += static_cast<std::size_t>(length);
  }
}

}  // namespace

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  Encode(text, out);
  return out;
}

}  // namespace text
}  // namespace engine
