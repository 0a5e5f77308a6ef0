#pragma once
// The bot playing the game headless in this process, with the executable's simulated adverts taken
// at each frame's start, as the executable plays `--headless --autoplay N`: the run that the steady
// allocation test and the allocation-sites tool both count. Step it until Done().

#include <cstdint>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "app/bot/Autoplay.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "platform/ads/AdNetwork.h"
#include "tests/app/AppRun.h"

namespace app_test {

class BotRun {
 public:
  BotRun(std::uint64_t seed, int attempts)
      : adverts_(StartAdvertsFor(seed)), run(seed), bot(run.runtime, Settings(seed, attempts), [](const std::string&) {}) {
    if (adverts_) run.runtime.AddSystem(*adverts_, spinward::AdvertFrameClock::kSystemOrder);
    run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  }
  ~BotRun() {
    run.runtime.RemoveSystem(bot);
    if (adverts_) run.runtime.RemoveSystem(*adverts_);
  }
  BotRun(const BotRun&) = delete;
  BotRun& operator=(const BotRun&) = delete;

  void Step() { run.runtime.Step(1.0f / 60.0f); }
  bool Done() const { return run.runtime.QuitRequested(); }
  // After the first attempt: what the game has made once is there to be used again.
  bool Warm() const { return bot.AttemptsDone() >= 1; }
  // The state the game is in now (-1 without a game manager).
  int State() const {
    spinward::GameManager* manager = run.Manager();
    return manager ? static_cast<int>(manager->CurrentGameState()) : -1;
  }
  static constexpr int kPlaying = static_cast<int>(spinward::GameManager::GameState::Game);

 private:
  static std::unique_ptr<spinward::AdvertFrameClock> StartAdvertsFor(std::uint64_t seed) {
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);  // the adverts' settings are read first
    engine::Random::Seed(seed);
    return spinward::StartAdverts(spinward::Options{}, seed, spinward::AdvertTime::FixedFrames);
  }
  static spinward::bot::AutoplaySettings Settings(std::uint64_t seed, int attempts) {
    spinward::bot::AutoplaySettings settings;
    settings.attempts = attempts;
    settings.seed = seed;
    return settings;
  }
  struct Unset {
    ~Unset() { platform::AdNetwork::SetInstance(nullptr); }
  };

  std::unique_ptr<spinward::AdvertFrameClock> adverts_;
  Unset unset_;

 public:
  AppRun run;
  spinward::bot::Autoplay bot;
};

}  // namespace app_test
