#pragma once
// The command line of the `spinward` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spinward {

enum class DriverKind { Window, Headless, Offscreen };

struct Options {
  bool help = false;
  bool version = false;
  DriverKind driver = DriverKind::Window;
  std::optional<long long> frames;          // run this many frames, then exit 0
  std::optional<std::uint64_t> seed;        // the shared random generator's seed
  std::optional<std::string> dataDir;       // where settings.db lives
  std::optional<std::string> assetsDir;     // the data assets to load
  std::optional<std::string> logDir;        // where the run's log file goes
  std::optional<std::string> screenshot;    // PNG of the last frame (offscreen or window)
  bool dev = false;                         // developer mode
  bool checkData = false;                   // check every data file and exit
  bool driverGiven = false;                 // --headless, --offscreen or --window was asked for
  std::optional<std::string> record;        // write the run's input here (input file format)
  std::optional<std::string> replay;        // play this input file back
  bool hash = false;                        // print the final state's hash as the last line
  std::optional<int> autoplay;              // the bot plays this many attempts
  int botReactionMs = 250;                  // the bot's reaction delay
  std::optional<int> maxFps;                // the window's frame cap; 0 lifts it
  bool noAds = false;                       // no adverts at all (no network, no overlay)
  std::optional<std::pair<int, int>> size;  // the window's (or the headless screen's) size for this run
  // --fullscreen (true) or --windowed (false) for this run; unset: as the window was left last time.
  std::optional<bool> fullscreen;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace spinward
