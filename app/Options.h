#pragma once
// The command line of the `spinward` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spinward {

enum class DriverKind { Window, Headless, Offscreen };

struct Options {
  bool help = false;
  bool version = false;
  DriverKind driver = DriverKind::Window;
  std::optional<long long> frames;        // run this many frames, then exit 0
  std::optional<std::uint64_t> seed;      // the shared random generator's seed
  std::optional<std::string> dataDir;     // where settings.db lives
  std::optional<std::string> assetsDir;   // the data assets to load
  std::optional<std::string> screenshot;  // PNG of the last frame (offscreen or window)
  bool dev = false;                       // developer mode
  bool checkData = false;                 // check every data file and exit
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace spinward
