#pragma once
// The fuzz targets: each hands a byte string to the game exactly where the game reads such bytes
// from disk (a data file, an input file, the settings file), and checks what must hold whatever the
// bytes are: no crash, no sanitizer report, every problem reported with the file it is in, and
// nothing the game accepted lost.
//
// The same table drives the libFuzzer program (fuzz/, a clang build) and the regular test that
// replays the seeds and every input a fuzzer once crashed on (tests/fuzz/regressions/<target>/).
// A broken property aborts with a message, which libFuzzer records as a crash.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spinward::fuzz {

struct Target {
  std::string_view name;
  // Inputs that the game reads without a problem: the shipped files, a real settings file.
  std::vector<std::string> (*seeds)();
  // Returns the problems the game reported about the bytes (none for a seed).
  std::vector<std::string> (*run)(std::string_view bytes);
};

std::span<const Target> Targets();
// Null when no target has the name.
const Target* FindTarget(std::string_view name);

// Sets up what every target shares (a scratch directory, the game's templates, a quiet log); once
// per process, before the first run.
void Prepare();

}  // namespace spinward::fuzz
