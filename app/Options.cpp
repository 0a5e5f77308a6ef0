#include "app/Options.h"

#include <charconv>

namespace spinward {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string UsageText() {
  return "usage: spinward [options]\n"
         "\n"
         "Hold to cut the rings of props, release to roll past obstacles.\n"
         "\n"
         "options:\n"
         "  --help             show this text and exit\n"
         "  --version          print the version and exit\n"
         "  --headless         run without a window, GL or sound (fixed 1/60 s frames)\n"
         "  --offscreen        render with GL but without a display (for screenshots)\n"
         "  --frames N         run N frames, then exit\n"
         "  --seed N           seed the random generator (same seed and input, same game)\n"
         "  --data-dir DIR     keep saved progress in DIR (default $XDG_DATA_HOME/spinward,\n"
         "                     or SPINWARD_DATA_DIR)\n"
         "  --assets DIR       load the game's data files from DIR\n"
         "  --screenshot FILE  write the last frame to FILE as PNG\n"
         "  --dev              developer mode (developer shortcuts, extra logs)\n"
         "  --check-data       check every data file, report what is wrong, and exit\n"
         "  --fullscreen       start fullscreen (F11 or Alt+Enter switch at any time)\n"
         "  --windowed         start in a window (size and place as it was left)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string arg = arguments[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    auto takeValue = [&](const char* what) -> bool {
      if (hasInlineValue) return true;
      if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
        result.error = arg + " needs " + what;
        return false;
      }
      value = arguments[++i];
      return true;
    };
    auto noValue = [&]() -> bool {
      if (!hasInlineValue) return true;
      result.error = arg + " takes no value";
      return false;
    };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return result;
      o.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return result;
      o.version = true;
    } else if (arg == "--headless" || arg == "--offscreen") {
      if (!noValue()) return result;
      DriverKind kind = arg == "--headless" ? DriverKind::Headless : DriverKind::Offscreen;
      if (o.driver != DriverKind::Window && o.driver != kind) {
        result.error = "--headless and --offscreen cannot be used together";
        return result;
      }
      o.driver = kind;
    } else if (arg == "--frames") {
      if (!takeValue("a number of frames")) return result;
      long long frames = 0;
      if (!ParseNumber(value, frames) || frames < 0) {
        result.error = "--frames needs a whole number of frames (0 or more), not '" + value + "'";
        return result;
      }
      o.frames = frames;
    } else if (arg == "--seed") {
      if (!takeValue("a number")) return result;
      std::uint64_t seed = 0;
      if (!ParseNumber(value, seed)) {
        result.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        return result;
      }
      o.seed = seed;
    } else if (arg == "--data-dir" || arg == "--assets" || arg == "--screenshot") {
      if (!takeValue(arg == "--screenshot" ? "a file name" : "a directory")) return result;
      if (value.empty()) {
        result.error = arg + " needs a non-empty value";
        return result;
      }
      (arg == "--data-dir" ? o.dataDir : arg == "--assets" ? o.assetsDir : o.screenshot) = value;
    } else if (arg == "--dev") {
      if (!noValue()) return result;
      o.dev = true;
    } else if (arg == "--fullscreen" || arg == "--windowed") {
      if (!noValue()) return result;
      const bool fullscreen = arg == "--fullscreen";
      if (o.fullscreen && *o.fullscreen != fullscreen) {
        result.error = "--fullscreen and --windowed cannot be used together";
        return result;
      }
      o.fullscreen = fullscreen;
    } else if (arg == "--check-data") {
      if (!noValue()) return result;
      o.checkData = true;
    } else {
      result.error = "unknown option '" + arguments[i] + "'";
      return result;
    }
  }
  if (o.fullscreen && o.driver != DriverKind::Window) {
    result.error = std::string(*o.fullscreen ? "--fullscreen" : "--windowed") + " needs a window; " +
                   (o.driver == DriverKind::Headless ? "--headless" : "--offscreen") + " has none";
  }
  return result;
}

}  // namespace spinward
