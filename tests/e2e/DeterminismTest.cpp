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
  }
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
  return {spinward::StateHash(run.runtime), run.Manager() ? run.Manager()->Score() : -1, attempts};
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
