// The command line: what parses, what is refused and why, and the executable's exit codes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <functional>

#include "app/Options.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::ParseOptions;

// Accepted command lines, each with a check of what it sets. Both spellings occur, "--frames 10"
// and "--frames=0".
TEST(Options, Accepted) {
  // A std::function, as each lambda has a type of its own and an array needs a single one.
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const spinward::Options&)> check;
  };
  // Rows without arguments pin the defaults. The seed is 2^64 - 1, the largest unsigned 64-bit
  // number, so it must not pass through a signed or a floating type. Giving --windowed twice is no
  // conflict, and --window counts whether it stands before or after --autoplay.
  const Case cases[] = {
      {{}, [](auto& o) { return o.driver == spinward::DriverKind::Window && !o.frames; }},
      {{"--headless", "--frames", "10"},
       [](auto& o) { return o.driver == spinward::DriverKind::Headless && o.frames == 10; }},
      {{"--frames=0"}, [](auto& o) { return o.frames == 0; }},
      {{"--seed", "18446744073709551615"}, [](auto& o) { return o.seed == 18446744073709551615ull; }},
      {{"--data-dir", "/tmp/x y"}, [](auto& o) { return o.dataDir == "/tmp/x y"; }},
      {{"--offscreen", "--screenshot", "a.png"},
       [](auto& o) { return o.driver == spinward::DriverKind::Offscreen && o.screenshot == "a.png"; }},
      {{"--dev", "--check-data", "--assets=dir"},
       [](auto& o) { return o.dev && o.checkData && o.assetsDir == "dir"; }},
      {{"--help"}, [](auto& o) { return o.help; }},
      {{"--no-ads"}, [](auto& o) { return o.noAds; }},
      {{}, [](auto& o) { return !o.noAds; }},
      {{"--version"}, [](auto& o) { return o.version; }},
      {{}, [](auto& o) { return !o.fullscreen; }},
      {{"--fullscreen"}, [](auto& o) { return o.fullscreen == true; }},
      {{"--windowed", "--windowed"}, [](auto& o) { return o.fullscreen == false; }},
      {{"--record", "run.txt", "--hash"},
       [](auto& o) { return o.record == "run.txt" && o.hash && !o.replay; }},
      {{"--replay=run.txt", "--offscreen"},
       [](auto& o) { return o.replay == "run.txt" && o.driver == spinward::DriverKind::Offscreen; }},
      // A replay, like the bot, needs no display unless it asks for one.
      {{"--replay", "run.txt", "--hash"}, [](auto& o) { return o.driver == spinward::DriverKind::Headless; }},
      {{"--replay", "run.txt", "--window"}, [](auto& o) { return o.driver == spinward::DriverKind::Window; }},
      {{"--log-dir", "/tmp/logs"}, [](auto& o) { return o.logDir == "/tmp/logs"; }},
      // The bot plays headless unless a window or offscreen GL is asked for.
      {{"--autoplay", "3"},
       [](auto& o) {
         // 250 is the reaction time when --autoplay is given without --bot-reaction-ms.
         return o.autoplay == 3 && o.driver == spinward::DriverKind::Headless && o.botReactionMs == 250;
       }},
      {{"--autoplay", "2", "--offscreen"},
       [](auto& o) { return o.driver == spinward::DriverKind::Offscreen; }},
      {{"--window", "--autoplay", "2", "--bot-reaction-ms", "0"},
       [](auto& o) { return o.driver == spinward::DriverKind::Window && o.botReactionMs == 0; }},
      {{"--max-fps", "0"}, [](auto& o) { return o.maxFps == 0 && o.driver == spinward::DriverKind::Window; }},
      {{"--max-fps=144", "--window"}, [](auto& o) { return o.maxFps == 144; }},
      {{"--size", "1080x1920", "--offscreen"}, [](auto& o) { return o.size == std::make_pair(1080, 1920); }},
      {{"--size=200x16384"}, [](auto& o) { return o.size == std::make_pair(200, 16384); }},
      // The largest value of each range is in it.
      {{"--autoplay", "1000000", "--bot-reaction-ms", "2000"},
       [](auto& o) { return o.autoplay == 1000000 && o.botReactionMs == 2000; }},
      {{"--max-fps", "1000000"}, [](auto& o) { return o.maxFps == 1000000; }},
  };
  for (const Case& c : cases) {
    // Prints the arguments of the row, which has no name to tell it by.
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto parsed = ParseOptions(c.args);
    // An empty error is how the parser says yes. Being an EXPECT, it lets the check below run too,
    // so a failure shows both the error and the wrong option.
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(c.check(parsed.options));
  }
}

// Refused command lines, each with a fragment of the reason, so a line turned down for some other
// cause fails as well.
TEST(Options, RefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Limits are tried one step outside: 199 for a width from 200, 2001 for a reaction up to 2000,
  // 1000001 for a count up to 1000000. The range rows for --bot-reaction-ms carry --autoplay
  // because the option is refused without it, as a row of its own shows. "5x" must not be read as
  // 5, nor a seed of -1 wrap round to a huge number. A value left out ("--data-dir") and an empty
  // one ("--data-dir=") have different reasons.
  const Case cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"frames"}, "unknown option 'frames'"},
      {{"--frames"}, "--frames needs a number of frames"},
      {{"--frames", "ten"}, "not 'ten'"},
      {{"--frames", "-5"}, "--frames needs"},
      {{"--frames", "5x"}, "not '5x'"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--data-dir"}, "--data-dir needs a directory"},
      {{"--data-dir="}, "--data-dir needs a non-empty value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--no-ads=1"}, "--no-ads takes no value"},
      {{"--headless", "--offscreen"}, "cannot be used together"},
      {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed cannot be used together"},
      {{"--windowed=no"}, "--windowed takes no value"},
      {{"--headless", "--fullscreen"}, "--fullscreen needs a window; --headless has none"},
      {{"--windowed", "--offscreen"}, "--windowed needs a window; --offscreen has none"},
      {{"--replay", "a.txt", "--fullscreen"}, "--replay runs without one unless --window is given"},
      {{"--window", "--headless"}, "cannot be used together"},
      {{"--autoplay", "0"}, "--autoplay needs a whole number from 1"},
      {{"--autoplay"}, "--autoplay needs a number"},
      {{"--bot-reaction-ms", "-1", "--autoplay", "1"},
       "--bot-reaction-ms needs a whole number from 0 to 2000"},
      {{"--bot-reaction-ms", "5000", "--autoplay", "1"}, "not '5000'"},
      {{"--bot-reaction-ms", "2001", "--autoplay", "1"}, "not '2001'"},
      {{"--autoplay", "1000001"}, "--autoplay needs a whole number from 1 to 1000000, not '1000001'"},
      {{"--max-fps", "1000001"}, "--max-fps needs a whole number from 0 to 1000000"},
      {{"--bot-reaction-ms", "100"}, "--bot-reaction-ms needs --autoplay"},
      {{"--max-fps", "sixty"}, "--max-fps needs a whole number"},
      {{"--size", "1080"},
       "--size needs a width and a height from 200 to 16384 pixels, like 540x960, not '1080'"},
      {{"--size", "199x960"}, "--size needs a width and a height"},
      {{"--size", "540x-960"}, "--size needs a width and a height"},
      {{"--size"}, "--size needs a size like 540x960"},
      {{"--max-fps", "30", "--offscreen"}, "never paced"},
      {{"--max-fps", "30", "--autoplay", "2"}, "add --window"},
      {{"--autoplay", "2", "--replay", "a.txt"}, "cannot be used together"},
      {{"--record", "a.txt", "--replay", "a.txt"}, "name the same file"},
      {{"--record"}, "--record needs a file name"},
      {{"--replay="}, "--replay needs a non-empty value"},
      {{"--hash=yes"}, "--hash takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto parsed = ParseOptions(c.args);
    // An accepted line has an empty error, in which no reason can be found, so wrongly accepting a
    // row fails here too.
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
  }
}

// `exitCode` is -1 when the run did not exit by itself, for example when a signal ended it.
struct RunResult {
  int exitCode;
  std::string out;
};

// Runs the game through the shell, so `args` follows the shell's quoting. Standard error is
// dropped here, which leaves `out` as standard output alone and lets a test compare it whole.
RunResult RunSpinward(const std::string& args) {
  std::string command = std::string(SPINWARD_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  // fgets takes at most 255 characters at a time; a longer line comes in pieces that are joined
  // again in `out`.
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  // Called only after the output was read to its end: closing the pipe earlier could stop a game
  // that is still printing. It waits for the command and returns a wait status, not yet an exit
  // code.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Executable, ExitCodesAndOutput) {
  RunResult version = RunSpinward("--version");
  EXPECT_EQ(version.exitCode, 0);
  // Compared whole, newline included, so any further line on standard output fails.
  EXPECT_EQ(version.out, std::string("spinward ") + SPINWARD_VERSION_FOR_TESTS + "\n");
  RunResult help = RunSpinward("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--frames N"), std::string::npos);
  // A bad command line ends with 2, whether the option is unknown or its value is wrong, which
  // tells it from the 1 of a failed run.
  EXPECT_EQ(RunSpinward("--no-such-option").exitCode, 2);
  EXPECT_EQ(RunSpinward("--frames abc").exitCode, 2);
  // A data directory of its own keeps the run away from the player's progress and from the lock of
  // a game already running.
  TempDir data;
  EXPECT_EQ(RunSpinward("--headless --frames 30 --seed 7 --data-dir '" + data.Path().string() + "'").exitCode,
            0);
}

}  // namespace
