// spinward: the command line, then the window or headless driver. Nothing else lives here.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/scenes/Scenes.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

int RunHeadless(engine::Runtime& runtime, const spinward::Options& options) {
  engine::HeadlessDriver driver(runtime);
  if (options.frames) {
    driver.Run(*options.frames);
    return 0;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  while (!stopRequested && !runtime.QuitRequested()) driver.Run(60);
  return 0;
}

}  // namespace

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

  engine::Random::Seed(options.seed ? *options.seed
                                    : static_cast<std::uint64_t>(
                                          std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Runtime runtime;
  spinward::RegisterScenes(runtime);
  runtime.LoadScene(spinward::kBootSceneIndex);

  if (options.driver == spinward::DriverKind::Headless) return RunHeadless(runtime, options);
  std::fprintf(stderr,
               "spinward: this build has no window driver yet; run 'spinward --headless' instead\n");
  return 1;
}
