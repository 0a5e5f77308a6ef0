// spinward: the command line, then the window or headless driver. Nothing else lives here.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Drivers.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/scenes/Scenes.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  spinward::ParseResult parsed = spinward::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "spinward: %s\nTry 'spinward --help' for the options.\n", parsed.error.c_str());
    return 2;
  }
  const spinward::Options& options = parsed.options;
  if (options.help) {
    std::fputs(spinward::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("spinward %s\n", SPINWARD_VERSION);
    return 0;
  }

  engine::Random::Seed(
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Runtime runtime;
  spinward::RegisterScenes(runtime);
  runtime.LoadScene(spinward::kBootSceneIndex);

  if (options.driver == spinward::DriverKind::Headless) return spinward::RunHeadless(runtime, options);
  return spinward::RunWithGl(runtime, options);
}
