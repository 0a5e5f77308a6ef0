// The autoplay bot: the rules of its hands on the track, its way through the stand-in screens, and
// its lines of output, on the real gameplay scene where it matters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot/Autoplay.h"
#include "app/bot/RunPilot.h"
#include "app/bot/ScreenPilot.h"
#include "app/bot/TrackView.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "tests/app/AppRun.h"

namespace {

using spinward::bot::FeatureKind;
using spinward::bot::RunPilot;
using spinward::bot::TrackSight;

// Two segments, 0..10 and 10..20, and what stands between them.
TrackSight Track(int firstSize, int secondSize, std::vector<spinward::bot::TrackFeature> extra = {}) {
  TrackSight sight;
  sight.cutterSeen = true;
  sight.Add({FeatureKind::Pipe, 0.0f, firstSize});
  sight.Add({FeatureKind::Pipe, 10.0f, secondSize});
  for (const auto& feature : extra) sight.Add(feature);
  return sight;
}

TEST(RunPilot, HoldsToCutAndLetsGoOnlyWhereAnEntryWouldBreakTheCutter) {
  const spinward::bot::TrackFeature solid{FeatureKind::Obstacle, 8.5f, 0};
  const spinward::bot::TrackFeature inverse{FeatureKind::InverseObstacle, 8.5f, 0};
  struct Case {
    const char* what;
    TrackSight sight;
    float cutterY;
    bool hold;
  };
  const Case cases[] = {
      {"a clear segment", Track(0, 0), 5.0f, true},
      {"into a narrower pipe", Track(2, 0), 9.6f, true},
      {"into a pipe of the same size", Track(1, 1), 9.6f, true},
      {"just before a wider pipe", Track(0, 1), 9.5f, false},
      {"a moment before a wider pipe", Track(0, 2), 9.0f, false},
      {"once inside the wider pipe", Track(0, 2), 10.5f, true},
      {"well before a solid obstacle", Track(0, 0, {solid}), 6.5f, true},
      {"at a solid obstacle's edge", Track(0, 0, {solid}), 7.9f, false},
      {"past a solid obstacle", Track(0, 0, {solid}), 9.4f, true},
      {"at an inverse obstacle's edge", Track(0, 0, {inverse}), 7.9f, true},
      {"an inverse obstacle before a wider pipe", Track(0, 2, {inverse}), 8.0f, true},
      {"after an inverse obstacle, before the wider pipe", Track(0, 2, {inverse}), 9.4f, false},
      // Made up, not a track the game builds: an inverse obstacle's entry inside a wider pipe's lead.
      {"an inverse entry wins over a wider pipe's lead",
       Track(0, 2, {{FeatureKind::InverseObstacle, 9.2f, 0}}), 9.0f, true},
      // Between a solid obstacle and a wider pipe there is no time for a useful press.
      {"between a solid obstacle and a wider pipe", Track(0, 1, {solid}), 9.05f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunPilot::HoldAt(c.sight, c.cutterY), c.hold) << c.what;
  }
  TrackSight broken = Track(0, 0);
  broken.cutterBroken = true;
  EXPECT_FALSE(RunPilot::HoldAt(broken, 5.0f)) << "a broken cutter is let go of";
}

TEST(RunPilot, ReactsToWhatItSawAReactionTimeAgo) {
  spinward::bot::PilotSettings settings;
  settings.reactionFrames = 15;
  settings.noiseSeconds = 0.0f;
  RunPilot pilot(settings, 1);
  // The cutter climbs at 10 units a second towards a wider pipe at 10 (its entry at 9.7).
  int letGoAt = -1;
  for (int frame = 0; frame < 60 && letGoAt < 0; ++frame) {
    TrackSight sight = Track(0, 2);
    sight.cutterY = 5.0f + 10.0f * static_cast<float>(frame) / 60.0f;
    pilot.See(sight);
    if (frame > 20 && !pilot.WantHold(true)) letGoAt = frame;
  }
  ASSERT_GE(letGoAt, 0) << "the pilot never let go before the wider pipe";
  const float cutterThen = 5.0f + 10.0f * static_cast<float>(letGoAt) / 60.0f;
  EXPECT_LT(cutterThen, 9.7f - 0.3f) << "let go too late, at " << cutterThen;
  EXPECT_GT(cutterThen, 8.0f) << "let go long before it had to, at " << cutterThen;
}

TEST(RunPilot, ANewAttemptReachesItOnlyAfterItsReactionTimeAndAtItsOwnSpeed) {
  spinward::bot::PilotSettings settings;
  settings.reactionFrames = 15;
  settings.noiseSeconds = 0.0f;
  RunPilot pilot(settings, 1);
  // The last attempt: a run at 10 units a second, then away past its finish five times as fast.
  for (int frame = 0; frame < 120; ++frame) {
    TrackSight sight = Track(0, 0, {{FeatureKind::Finish, 10.0f, 0}});
    sight.cutterY = frame < 60 ? static_cast<float>(frame) / 6.0f
                               : 10.0f + 50.0f * static_cast<float>(frame - 60) / 60.0f;
    pilot.See(sight);
    pilot.WantHold(true);  // as the bot asks every frame of a run
  }
  pilot.Forget();
  int letGoAt = -1;
  for (int frame = 0; frame < 60 && letGoAt < 0; ++frame) {
    TrackSight sight = Track(0, 2);
    sight.cutterY = 6.0f + 10.0f * static_cast<float>(frame) / 60.0f;
    pilot.See(sight);
    const bool hold = pilot.WantHold(frame % 2 == 0);
    if (frame < settings.reactionFrames) {
      EXPECT_EQ(hold, frame % 2 == 0) << "frame " << frame << ": the hand moved on what it cannot have seen";
    } else if (!hold) {
      letGoAt = frame;
    }
  }
  ASSERT_GE(letGoAt, 0);
  const float cutterThen = 6.0f + 10.0f * static_cast<float>(letGoAt) / 60.0f;
  EXPECT_GT(cutterThen, 8.0f) << "let go too early, at " << cutterThen;
  EXPECT_LT(cutterThen, 9.4f) << "let go too late, at " << cutterThen;
}

using GameRun = app_test::AppRun;

TEST(ScreenPilot, FindsTheStartControlAndItsTapStartsTheRun) {
  GameRun run(3);
  run.Frames(5);
  spinward::bot::ScreenPilot screens(/*reactionFrames=*/10, 1);
  std::optional<spinward::bot::Offer> offer;
  int frames = 0;
  for (; frames < 60; ++frames) {
    offer = screens.Look(run.runtime);
    if (offer && offer->ready) break;
    run.Frames(1);
  }
  ASSERT_TRUE(offer && offer->ready) << "the menu's start control was not found";
  EXPECT_GE(frames, 10) << "the tap waits a reaction time";
  EXPECT_EQ(offer->control->role, spinward::bot::ControlRole::StartsAttempt);
  screens.StartTap(*offer);
  while (screens.Tapping()) {
    run.Frames(1);
    screens.ContinueTap();
  }
  run.Frames(2);
  ASSERT_NE(run.Manager(), nullptr);
  EXPECT_EQ(run.Manager()->CurrentGameState(), spinward::GameManager::GameState::Game);
  EXPECT_FALSE(screens.Look(run.runtime)) << "the start control is gone during the run";
}

TEST(ScreenPilot, FindsControlsByNameOrLabelTextButNotHiddenOrDisabledOnes) {
  GameRun run(3);
  run.Frames(3);
  using Spec = spinward::bot::ControlSpec;
  const Spec byName{"Start Button", "", spinward::bot::ControlRole::StartsAttempt};
  const Spec byLabel{"", "Tap to start", spinward::bot::ControlRole::StartsAttempt};
  const Spec absent{"", "Open the chest", spinward::bot::ControlRole::Continues};
  engine::SceneObject* button = spinward::bot::ScreenPilot::Find(run.runtime, byName);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(spinward::bot::ScreenPilot::Find(run.runtime, byLabel), button);
  EXPECT_EQ(spinward::bot::ScreenPilot::Find(run.runtime, absent), nullptr);
  button->Get<engine::Button>()->interactable = false;
  EXPECT_EQ(spinward::bot::ScreenPilot::Find(run.runtime, byName), nullptr) << "a disabled control";
  button->Get<engine::Button>()->interactable = true;
  button->SetActive(false);
  EXPECT_EQ(spinward::bot::ScreenPilot::Find(run.runtime, byLabel), nullptr) << "a hidden control";
}

// The game with the bot playing `attempts` attempts; its lines are kept.
struct BotRun {
  GameRun run{5};
  std::vector<std::string> lines;
  spinward::bot::Autoplay bot;
  explicit BotRun(int attempts)
      : bot(run.runtime, Settings(attempts), [this](const std::string& line) { lines.push_back(line); }) {
    run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  }
  ~BotRun() { run.runtime.RemoveSystem(bot); }
  static spinward::bot::AutoplaySettings Settings(int attempts) {
    spinward::bot::AutoplaySettings settings;
    settings.attempts = attempts;
    settings.seed = 5;
    return settings;
  }
};

TEST(Autoplay, PlaysItsAttemptsThroughThePointerAndWritesALineForEach) {
  BotRun game(2);
  GameRun& run = game.run;
  const std::vector<std::string>& lines = game.lines;
  engine::InputSystem& input = *engine::InputSystem::Current();
  input.StartRecording();
  int frames = 0;
  while (!run.runtime.QuitRequested() && frames < 6000) {
    run.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(run.runtime.QuitRequested()) << "two attempts were not over in 6000 frames";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("{\"attempt\":1,\"level\":1,", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("{\"attempt\":2,", 0), 0u) << lines[1];
  EXPECT_NE(game.bot.Summary().find("\"attempts\":2,"), std::string::npos) << game.bot.Summary();

  // The presses reached the cutter: lines were cut and scored.
  const std::size_t score = lines[0].find("\"score\":");
  ASSERT_NE(score, std::string::npos);
  EXPECT_GT(std::stoi(lines[0].substr(score + 8)), 0) << lines[0];
  int presses = 0;
  for (const engine::ScriptedEvent& e : input.Recorded().events) {
    if (e.event.kind == engine::InputEventKind::PointerPress) ++presses;
  }
  EXPECT_GE(presses, 6) << "two taps on the start control and cuts in between";
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

TEST(Autoplay, ARunThatResumesAfterItsGameOverCountsAsRevived) {
  BotRun game(1);
  GameRun& run = game.run;
  // A second into the run it is lost, and the next frame undone, as a rewarded video for a revive
  // would undo it.
  int runFrames = 0;
  bool revived = false;
  for (int frame = 0; frame < 6000 && !run.runtime.QuitRequested(); ++frame) {
    run.Frames(1);
    spinward::GameManager* manager = run.Manager();
    if (revived || !manager) continue;
    if (manager->CurrentGameState() == spinward::GameManager::GameState::Game && ++runFrames == 60) {
      manager->GameOver(false);
    } else if (manager->CurrentGameState() == spinward::GameManager::GameState::GameOver) {
      manager->Revive();
      revived = true;
    }
  }
  ASSERT_TRUE(revived);
  ASSERT_EQ(game.lines.size(), 1u);
  EXPECT_NE(game.lines[0].find("\"revived\":true"), std::string::npos) << game.lines[0];
}

TEST(Autoplay, AttemptLinesReadAsDocumented) {
  spinward::bot::AttemptResult result{1, 1, true, 40, 13, 0, false, 812};
  EXPECT_EQ(
      spinward::bot::ToJson(result),
      R"({"attempt":1,"level":1,"won":true,"score":40,"coins":13,"keys":0,"revived":false,"frames":812})");
}

}  // namespace
