/*
 * Turns the command line into an Options value or one error text; nothing here prints or exits, so
 * the caller acts on the result. ParseOptions walks the arguments from left to right, stores each
 * value as it passes its own range check and returns at the first error. Once the whole line is
 * read, CheckCombination looks at options that conflict with each other. Only then is the driver
 * settled for bot and replay runs, and the fullscreen check comes last because it depends on that
 * driver.
 */
#include "app/Options.h"

#include <charconv>

namespace spinward {
namespace {

// True only when the whole text is one number that fits T. std::from_chars skips no spaces and
// takes no leading plus sign. `out` may be changed even when the result is false: "12x" stores 12
// and then fails because the x is left over, so callers must test the result before using the
// number.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Large enough for any real run, small enough that frame counts derived from it stay in range.
constexpr int kMaxCount = 1000000;
// The bot remembers two seconds of what it saw.
constexpr int kMaxReactionMs = 2000;
// As a window left by the player may be (WindowState).
constexpr int kMinWindowSide = 200;
constexpr int kMaxWindowSide = 16384;

// Options that each parse but make no sense together; empty when the set is sound.
std::string CheckCombination(const Options& o, bool reactionGiven) {
  // The optionals are tested for presence, not value, so "--max-fps 0" counts as given in the
  // checks below. The first conflict found is the one reported.
  if (o.autoplay && o.replay) return "--autoplay and --replay cannot be used together (both drive the input)";
  // botReactionMs has a default and cannot show whether the option was typed, hence the separate
  // flag: "--bot-reaction-ms 250" without --autoplay is refused although it changes nothing.
  if (reactionGiven && !o.autoplay) return "--bot-reaction-ms needs --autoplay";
  if (o.maxFps && o.driverGiven && o.driver != DriverKind::Window) {
    return "--max-fps paces a window; --headless and --offscreen runs are never paced";
  }
  // At this point the driver still reads Window, since ParseOptions switches a bot run to headless
  // only after this function has passed. The test therefore looks at driverGiven instead of the
  // driver.
  if (o.maxFps && o.autoplay && !o.driverGiven) return "--max-fps paces a window: add --window to --autoplay";
  if (o.record && o.replay && *o.record == *o.replay) {
    return "--record and --replay name the same file; the recording would overwrite the replay";
  }
  return {};
}

}  // namespace

// The defaults and examples in this text are written by hand. The 250 ms reaction delay, for one,
// repeats Options::botReactionMs and has to be changed along with it.
std::string UsageText() {
  return "usage: spinward [options]\n"
         "\n"
         "Hold to cut the rings of props, release to roll past obstacles.\n"
         "\n"
         "options:\n"
         "  --help             show this text and exit\n"
         "  --version          print the version and exit\n"
         "  --window           play in a desktop window (the default, except with --autoplay)\n"
         "  --headless         run without a window, GL or sound (fixed 1/60 s frames)\n"
         "  --offscreen        render with GL but without a display (for screenshots)\n"
         "  --frames N         run N frames, then exit\n"
         "  --seed N           seed the random generator (same seed and input, same game)\n"
         "  --data-dir DIR     keep saved progress in DIR (default $XDG_DATA_HOME/spinward,\n"
         "                     or SPINWARD_DATA_DIR)\n"
         "  --assets DIR       load the game's data files from DIR\n"
         "  --log-dir DIR      write the log file in DIR (default $XDG_STATE_HOME/spinward,\n"
         "                     or SPINWARD_LOG_DIR; in a window, or when one is named)\n"
         "  --screenshot FILE  write the last frame to FILE as PNG\n"
         "  --dev              developer mode: Space builds the next pipe segment, a\n"
         "                     rewarded video pays as soon as it is asked for\n"
         "  --check-data       check every data file, report what is wrong, and exit\n"
         "  --fullscreen       start fullscreen (F11 or Alt+Enter switch at any time)\n"
         "  --windowed         start in a window (size and place as it was left)\n"
         "  --record FILE      write the run's input to FILE, frame by frame\n"
         "  --replay FILE      play the input of FILE back (same seed and saved progress:\n"
         "                     the same game); stops where the recording stopped; headless\n"
         "                     unless --offscreen or --window\n"
         "  --hash             print a hash of the final state as the last line of output\n"
         "  --autoplay N       a bot plays N attempts (headless unless --offscreen or\n"
         "                     --window); one JSON line per attempt on standard output\n"
         "  --bot-reaction-ms N  the bot's reaction delay in milliseconds (default 250)\n"
         "  --max-fps N        cap the window's frame rate at N (default: the display's\n"
         "                     refresh rate when vsync is not in effect); 0 lifts the cap\n"
         "  --size WxH         the window's size in pixels for this run (offscreen and\n"
         "                     headless runs too), e.g. 1080x1920\n"
         "  --no-ads           no adverts: nothing is loaded or shown, rewarded videos are\n"
         "                     never ready (also \"enabled\": false in Ads/ads.json)\n"
         "\n"
         "Keys: hold Enter (or gamepad A) to cut, as with the mouse. On the screens the\n"
         "arrows, Tab, Shift+Tab and the gamepad's pad move the focus; Enter, Space or A\n"
         "press; Escape, Backspace or B go back (a run pauses, the menu asks whether to\n"
         "quit); Ctrl+Q quits at once. In a window, F3 shows the performance overlay.\n"
         "\n"
         "SIGHUP, SIGINT and SIGTERM stop a run cleanly (progress saved, closing lines\n"
         "printed); the exit code is then 128 + the signal.\n";
}

// `arguments` must not include the program name, because element 0 is already read as an option.
// On an error the options hold whatever was parsed before it, so they mean something only when
// `error` is empty. A repeated value option keeps its last value. --help and --version only set
// flags: a bad option after them is still an error.
ParseResult ParseOptions(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& o = result.options;
  bool reactionGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string arg = arguments[i];
    std::string value;
    bool hasInlineValue = false;
    // Splits at the first '=' only, so "--record=a=b" becomes the option --record with the value
    // "a=b". The flag is kept apart from the value so that "--record=" still counts as having one,
    // an empty one.
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    // Advances the loop's own index when it takes the next argument, so that argument is not read
    // again as an option. A following word that starts with "--" counts as the next option, not as
    // a value; such a value can only be given with '='. A single dash passes, so "--frames -5"
    // reaches the range check and gets its message.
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
    } else if (arg == "--headless" || arg == "--offscreen" || arg == "--window") {
      if (!noValue()) return result;
      DriverKind kind = arg == "--headless"    ? DriverKind::Headless
                        : arg == "--offscreen" ? DriverKind::Offscreen
                                               : DriverKind::Window;
      // The driver is Window by default, so driverGiven is what separates a real conflict from the
      // first choice. Repeating the same option is accepted.
      if (o.driverGiven && o.driver != kind) {
        result.error = "--headless, --offscreen and --window cannot be used together";
        return result;
      }
      o.driver = kind;
      o.driverGiven = true;
    } else if (arg == "--frames") {
      if (!takeValue("a number of frames")) return result;
      long long frames = 0;
      // Refusing negative counts keeps -1 free: the drivers pass it to Run when no count was
      // given.
      if (!ParseNumber(value, frames) || frames < 0) {
        result.error = "--frames needs a whole number of frames (0 or more), not '" + value + "'";
        return result;
      }
      o.frames = frames;
    } else if (arg == "--seed") {
      if (!takeValue("a number")) return result;
      std::uint64_t seed = 0;
      // With an unsigned type std::from_chars accepts no minus sign, so "-1" is refused instead of
      // wrapping to the largest seed.
      if (!ParseNumber(value, seed)) {
        result.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        return result;
      }
      o.seed = seed;
    } else if (arg == "--data-dir" || arg == "--assets" || arg == "--log-dir" || arg == "--screenshot" ||
               arg == "--record" || arg == "--replay") {
      // Only picks the noun for the message. The assignment below ends in o.replay as its
      // fallback, so an option added to this branch needs its own arm there or it would overwrite
      // the replay name.
      const bool file = arg != "--data-dir" && arg != "--assets" && arg != "--log-dir";
      if (!takeValue(file ? "a file name" : "a directory")) return result;
      if (value.empty()) {
        result.error = arg + " needs a non-empty value";
        return result;
      }
      (arg == "--data-dir"     ? o.dataDir
       : arg == "--assets"     ? o.assetsDir
       : arg == "--log-dir"    ? o.logDir
       : arg == "--screenshot" ? o.screenshot
       : arg == "--record"     ? o.record
                               : o.replay) = value;
    } else if (arg == "--autoplay" || arg == "--bot-reaction-ms" || arg == "--max-fps") {
      if (!takeValue("a number")) return result;
      int number = 0;
      // Both ends are allowed: 1 to 1000000 for --autoplay, 0 to 2000 for --bot-reaction-ms and 0
      // to 1000000 for --max-fps, where 0 lifts the cap.
      const int least = arg == "--autoplay" ? 1 : 0;
      const int most = arg == "--bot-reaction-ms" ? kMaxReactionMs : kMaxCount;
      if (!ParseNumber(value, number) || number < least || number > most) {
        result.error = arg + " needs a whole number from " + std::to_string(least) + " to " +
                       std::to_string(most) + ", not '" + value + "'";
        return result;
      }
      if (arg == "--autoplay") o.autoplay = number;
      if (arg == "--bot-reaction-ms") {
        o.botReactionMs = number;
        reactionGiven = true;
      }
      if (arg == "--max-fps") o.maxFps = number;
    } else if (arg == "--hash") {
      if (!noValue()) return result;
      o.hash = true;
    } else if (arg == "--dev") {
      if (!noValue()) return result;
      o.dev = true;
    } else if (arg == "--fullscreen" || arg == "--windowed") {
      if (!noValue()) return result;
      const bool fullscreen = arg == "--fullscreen";
      // The first test asks whether either option was given, the second which one; --windowed
      // stores false, which is still a given value.
      if (o.fullscreen && *o.fullscreen != fullscreen) {
        result.error = "--fullscreen and --windowed cannot be used together";
        return result;
      }
      o.fullscreen = fullscreen;
    } else if (arg == "--check-data") {
      if (!noValue()) return result;
      o.checkData = true;
    } else if (arg == "--size") {
      if (!takeValue("a size like 540x960")) return result;
      const std::size_t x = value.find('x');
      int width = 0;
      int height = 0;
      // The missing 'x' is tested first, so the substr calls run only with a real position.
      // "540x960" splits at 3 into 540 and 960; "540x960x2" fails because "960x2" is not a number,
      // and "x960" because the width is empty.
      if (x == std::string::npos || !ParseNumber(value.substr(0, x), width) ||
          !ParseNumber(value.substr(x + 1), height) || width < kMinWindowSide || height < kMinWindowSide ||
          width > kMaxWindowSide || height > kMaxWindowSide) {
        result.error = "--size needs a width and a height from " + std::to_string(kMinWindowSide) + " to " +
                       std::to_string(kMaxWindowSide) + " pixels, like 540x960, not '" + value + "'";
        return result;
      }
      o.size = std::make_pair(width, height);
    } else if (arg == "--no-ads") {
      if (!noValue()) return result;
      o.noAds = true;
    } else {
      // Quotes the argument as typed, including any "=value" that was cut from `arg`. Words
      // without dashes end up here too.
      result.error = "unknown option '" + arguments[i] + "'";
      return result;
    }
  }
  result.error = CheckCombination(o, reactionGiven);
  // The bot and a replay play without a window unless one is asked for: both are checks, and a
  // replay repeats to the same hash only on the fixed frames of a run without one.
  if (result.error.empty() && (o.autoplay || o.replay) && !o.driverGiven) o.driver = DriverKind::Headless;
  // Needs the settled driver: "--autoplay 5 --fullscreen" has become headless by now and is
  // refused, while adding --window lets it pass. --windowed is refused in the same way.
  if (result.error.empty() && o.fullscreen && o.driver != DriverKind::Window) {
    // Offscreen is only ever set by its option, so it needs no driverGiven test. A headless driver
    // that was not asked for comes from --autoplay or --replay, and CheckCombination has already
    // ruled out having both.
    const char* why = o.driver == DriverKind::Offscreen ? "--offscreen has none"
                      : o.driverGiven                   ? "--headless has none"
                      : o.autoplay ? "--autoplay runs without one unless --window is given"
                                   : "--replay runs without one unless --window is given";
    result.error = std::string(*o.fullscreen ? "--fullscreen" : "--windowed") + " needs a window; " + why;
  }
  return result;
}

}  // namespace spinward
