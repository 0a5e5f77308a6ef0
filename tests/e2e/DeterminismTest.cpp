// The whole game, boot to game over and the next attempt, run twice from the same seed with the same
// scripted input and fixed frame times: the runs must match to the last transform.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/StateHash.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "tests/game/harness/GameRun.h"

namespace {

using testing_support::GameRun;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t state) {
  return (hash ^ state) * 1099511628211ull;
}

struct Outcome {
  std::uint64_t hash;
  int score;
  int attempts;  // runs started
};

// Taps start whenever the button shows, then holds and lets go in a fixed rhythm.
Outcome Play(std::uint64_t seed) {
  GameRun run(seed);
  int attempts = 0;
  bool held = false;
  // Sampled through the run, not only at its end: two tracks may by chance end alike (an obstacle-free
  // first level leaves the seed little to show in).
  std::uint64_t hash = 1469598103934665603ull;
  for (int frame = 0; frame < 2400; ++frame) {
    if (engine::SceneObject* start = run.runtime.Find("Start Button"); start && start->ActiveInHierarchy()) {
      start->Get<engine::Button>()->Click();
      ++attempts;
    }
    bool hold = frame % 90 < 55;
    if (hold != held) {
      engine::Input::Inject(hold ? engine::InputEvent::Press() : engine::InputEvent::Release());
      held = hold;
    }
    run.Frames(1);
    if (frame % 100 == 99) hash = Mix(hash, spinward::StateHash(run.runtime));
  }
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
  return {Mix(hash, spinward::StateHash(run.runtime)), run.Manager() ? run.Manager()->Score() : -1, attempts};
}

TEST(Determinism, TheSameSeedAndInputGiveTheSameGame) {
  Outcome first = Play(2024);
  Outcome second = Play(2024);
  EXPECT_GE(first.attempts, 2) << "the script should reach a game over and a new attempt";
  EXPECT_EQ(first.attempts, second.attempts);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.hash, second.hash);

  Outcome other = Play(7);
  EXPECT_NE(other.hash, first.hash) << "another seed builds another track";
}

}  // namespace
