// Fonts on the desktop: fontconfig finds the installed ones. Starting fontconfig (reading its
// configuration and its caches) costs more than anything else the first frame's text does, so the
// faces it found are kept in `<cache>/fonts` and used again while every file still exists and
// fontconfig's configuration, caches and font folders are as they were when the faces were found
// (their modification times, and the variables that move them, are stored with the faces).

#include "engine/ui/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/system/Application.h"
#include "engine/system/Files.h"

namespace engine {
namespace {

bool fontconfigStarted = false;  // by FcInit here; FcFini when the text state goes

constexpr std::string_view kCacheHeader = "spinward fonts 1";
constexpr std::size_t kMaxCacheBytes = 64 * 1024;

std::optional<FontFace> AskFontconfig(const std::string& pattern) {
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

// What fontconfig's answers depend on, as one line: the variables that choose its configuration,
// and the modification times of its configuration, its caches and the font folders (installing or
// removing fonts, or running fc-cache, changes one of them).
std::string FontconfigStamp() {
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  const std::string home = env("HOME");
  const std::string configHome = env("XDG_CONFIG_HOME").empty() ? home + "/.config" : env("XDG_CONFIG_HOME");
  const std::string cacheHome = env("XDG_CACHE_HOME").empty() ? home + "/.cache" : env("XDG_CACHE_HOME");
  const std::string dataHome = env("XDG_DATA_HOME").empty() ? home + "/.local/share" : env("XDG_DATA_HOME");
  std::string stamp = env("FONTCONFIG_FILE") + "|" + env("FONTCONFIG_PATH") + "|" + env("FONTCONFIG_SYSROOT");
  for (const std::string& path :
       {std::string("/etc/fonts"), std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"),
        std::string("/var/cache/fontconfig"), cacheHome + "/fontconfig", configHome + "/fontconfig",
        configHome + "/fontconfig/conf.d", home + "/.fonts.conf", home + "/.fonts", dataHome + "/fonts",
        std::string("/usr/share/fonts"), std::string("/usr/share/fonts/truetype"),
        std::string("/usr/share/fonts/opentype"), std::string("/usr/local/share/fonts")}) {
    struct stat info {};
    stamp += '|';
    if (stat(path.c_str(), &info) == 0) {
      stamp += std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    } else {
      stamp += '-';
    }
  }
  return stamp;
}

// The faces found before, by pattern, as `<cache>/fonts` keeps them:
//   spinward fonts 1
//   <stamp>
//   <pattern> TAB <index> TAB <file>      one line a pattern
struct FaceCache {
  std::filesystem::path folder;  // the one read; empty: not read yet
  std::string stamp;
  std::map<std::string, FontFace> faces;

  std::filesystem::path File() const { return folder / "fonts"; }

  void Load(const std::filesystem::path& cacheFolder) {
    if (folder == cacheFolder) return;
    folder = cacheFolder;
    faces.clear();
    stamp = FontconfigStamp();
    FileRead read = ReadWholeFile(File(), kMaxCacheBytes);
    if (!read.Ok()) {
      if (!read.missing)
        Log::Info("Text: the font cache " + File().string() + " " + read.error + "; fonts looked up again");
      return;
    }
    std::istringstream in(read.bytes);
    std::string header, storedStamp, line;
    if (!std::getline(in, header) || header != kCacheHeader || !std::getline(in, storedStamp) ||
        storedStamp != stamp) {
      return;  // another format, or fonts changed since: looked up again and written anew
    }
    while (std::getline(in, line)) {
      const std::size_t tab1 = line.find('\t');
      const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
      if (tab2 == std::string::npos) continue;
      char* end = nullptr;
      const std::string indexText = line.substr(tab1 + 1, tab2 - tab1 - 1);
      const long index = std::strtol(indexText.c_str(), &end, 10);
      if (indexText.empty() || *end != '\0' || index < 0 || index > 0xFFFF) continue;
      faces[line.substr(0, tab1)] = FontFace{line.substr(tab2 + 1), static_cast<int>(index)};
    }
  }

  void Store(const std::string& pattern, const FontFace& face) {
    faces[pattern] = face;
    std::string bytes = std::string(kCacheHeader) + "\n" + stamp + "\n";
    for (const auto& [key, value] : faces)
      bytes += key + "\t" + std::to_string(value.index) + "\t" + value.path + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (std::string problem = ReplaceFile(File(), bytes); !problem.empty()) {
      Log::Info("Text: cannot keep the fonts found in " + File().string() + ": " + problem);
    }
  }
};

FaceCache cache;

bool Storable(const std::string& text) {
  return text.find_first_of("\t\n\r") == std::string::npos;
}

}  // namespace

std::optional<FontFace> SystemFontLookup(const std::string& pattern) {
  const std::filesystem::path& folder = Application::CacheDirectory();
  if (folder.empty() || !Storable(pattern)) return AskFontconfig(pattern);
  cache.Load(folder);
  if (auto found = cache.faces.find(pattern); found != cache.faces.end()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(found->second.path, error)) return found->second;
  }
  std::optional<FontFace> face = AskFontconfig(pattern);
  if (face && Storable(face->path)) cache.Store(pattern, *face);
  return face;
}

void ReleaseSystemFonts() {
  if (fontconfigStarted) FcFini();
  fontconfigStarted = false;
}

void ForgetSystemFontCache() {
  cache = FaceCache{};
}

}  // namespace engine
