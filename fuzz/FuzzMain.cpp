// The libFuzzer program: one binary for every target of tests/fuzz/Targets.h, the target named by
// SPINWARD_FUZZ_TARGET. Reproduce a crash with
//   SPINWARD_FUZZ_TARGET=levels build-fuzz/fuzz/spinward_fuzz crash-<hash>
// SPINWARD_FUZZ_TARGET=list prints the names; SPINWARD_FUZZ_SEEDS=DIR writes the target's seeds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "tests/fuzz/Targets.h"

namespace {

// Set by LLVMFuzzerInitialize, which exits when no target is found, so LLVMFuzzerTestOneInput can
// use it without a null check.
const spinward::fuzz::Target* chosen = nullptr;

// The counter rises before it is used, so files are numbered from 1 and the printed count matches:
// three seeds give seed-1 to seed-3 and "3 seed(s)".
int WriteSeeds(const spinward::fuzz::Target& target, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const std::string& seed : target.seeds()) {
    std::ofstream(dir / ("seed-" + std::to_string(++n)), std::ios::binary) << seed;
  }
  std::printf("%s: %d seed(s) in %s\n", std::string(target.name).c_str(), n, dir.c_str());
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("SPINWARD_FUZZ_TARGET");
  if (name && std::string_view(name) == "list") {
    for (const spinward::fuzz::Target& target : spinward::fuzz::Targets())
      std::printf("%s\n", std::string(target.name).c_str());
    // Exiting here keeps libFuzzer from starting its loop; the listing needs no chosen target, so
    // it comes before the lookup.
    std::exit(0);
  }
  chosen = name ? spinward::fuzz::FindTarget(name) : nullptr;
  if (!chosen) {
    std::fprintf(stderr, "spinward_fuzz: set SPINWARD_FUZZ_TARGET to one of:");
    for (const spinward::fuzz::Target& target : spinward::fuzz::Targets())
      std::fprintf(stderr, " %s", std::string(target.name).c_str());
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  spinward::fuzz::Prepare();
  if (const char* seeds = std::getenv("SPINWARD_FUZZ_SEEDS")) std::exit(WriteSeeds(*chosen, seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lives until the function returns, so one capture spans exactly one run of the target.
  engine::LogCapture quiet;
  // The input has no terminating zero; its length travels in the view.
  chosen->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
