// The first-time hints through the real gameplay scene: each shows the first time its danger comes
// up, is remembered in the stored settings, and never shows again once remembered.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/player/PlayerController.h"
#include "game/screens/TutorialHints.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/GameRun.h"

namespace {

using spinward::TutorialHints;
using testing_support::GameRun;

struct HintCase {
  const char* name;
  int level;
  bool hold;        // the player holds from the start
  const char* key;  // the hint's stored flag
  std::string_view text;
};

struct Seen {
  int frame = -1;  // the first frame the hint showed; -1: never
  std::string text;
  int visibleFrames = 0;
  bool breaksBeforeShown = false;
};

// Starts a run at `level` with the flag stored or not, holds (or not), and plays until the cutter
// breaks or 1500 frames pass; lets go once a "Let go!" hint shows, as a player told so would.
Seen Play(const HintCase& c, bool alreadyShown) {
  GameRun run(5, [&](engine::Runtime&) {
    platform::SettingsStore& store = platform::SettingsStore::Instance();
    store.SetInt("level", c.level);
    if (alreadyShown) store.SetInt(c.key, 1);
  });
  run.Frames(2);
  engine::SceneObject* start = run.runtime.Find("Start Button");
  EXPECT_TRUE(start && start->ActiveInHierarchy());
  if (start) start->Get<engine::Button>()->Click();
  if (c.hold) engine::Input::Inject(engine::InputEvent::Press());
  engine::SceneObject* canvas = run.runtime.Find("Hint Canvas");
  EXPECT_NE(canvas, nullptr);
  auto* hints = canvas ? canvas->Get<TutorialHints>() : nullptr;
  EXPECT_NE(hints, nullptr);
  Seen seen;
  bool held = c.hold;
  for (int frame = 0; frame < 1500 && hints; ++frame) {
    run.Frames(1);
    if (!hints->Showing().empty()) {
      EXPECT_TRUE(hints->panel && hints->panel->ActiveInHierarchy()) << "the hint's card shows with it";
      ++seen.visibleFrames;
      if (seen.frame < 0) {
        seen.frame = frame;
        seen.text = std::string(hints->Showing());
        EXPECT_EQ(platform::SettingsStore::Instance().GetInt(c.key, 0), 1) << "remembered as it shows";
      }
      if (held && hints->Showing() == TutorialHints::kLetGo) {
        engine::Input::Inject(engine::InputEvent::Release());
        held = false;
      }
    }
    if (run.Player()->IsBroken()) {
      if (seen.frame < 0) seen.breaksBeforeShown = true;
      break;
    }
  }
  return seen;
}

TEST(TutorialHints, EachShowsTheFirstTimeItsDangerComesAndNeverOnceRemembered) {
  const HintCase cases[] = {
      {"a wider pipe while cutting, on the first level", 1, true, "hint_wider_pipe", TutorialHints::kLetGo},
      {"a solid obstacle while cutting", 2, true, "hint_obstacle", TutorialHints::kLetGo},
      {"an inverse obstacle", 5, false, "hint_inverse_obstacle", TutorialHints::kHoldThrough},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    Seen first = Play(c, false);
    ASSERT_GE(first.frame, 0) << "the hint never showed";
    EXPECT_EQ(first.text, c.text);
    EXPECT_FALSE(first.breaksBeforeShown);
    // Up until the danger: long enough to read and react, short enough to be about this danger.
    EXPECT_GE(first.visibleFrames, 30) << "half a second or more before the danger";
    EXPECT_LE(first.visibleFrames, 90) << "gone once the danger is past";

    Seen again = Play(c, true);
    EXPECT_NE(again.text, std::string(c.text)) << "shown once per player";
  }
}

// A run at `level`, started, with the hint of a wider pipe already shown and the hints kept quiet
// (nothing is near enough) until the test widens their view.
struct QuietRun {
  GameRun run;
  TutorialHints* hints = nullptr;
  explicit QuietRun(int level)
      : run(5, [level](engine::Runtime&) {
          platform::SettingsStore::Instance().SetInt("level", level);
          platform::SettingsStore::Instance().SetInt("hint_wider_pipe", 1);
        }) {
    run.Frames(2);
    engine::SceneObject* canvas = run.runtime.Find("Hint Canvas");
    hints = canvas ? canvas->Get<TutorialHints>() : nullptr;
    EXPECT_NE(hints, nullptr);
    if (hints) hints->lookAhead = 0.0f;
    engine::SceneObject* start = run.runtime.Find("Start Button");
    if (start) start->Get<engine::Button>()->Click();
  }
  float CutterY() const { return run.Player()->Owner().transform.Position().y; }
  // Puts a danger marked as `tag` (no collider: the cutter passes it unharmed) `ahead` units in
  // front of the cutter, on the segment that spans that place.
  void PlaceDanger(const char* tag, float ahead) {
    const float y = CutterY() + ahead;
    engine::SceneObject* on = nullptr;
    for (const auto& segment : spinward::PipeGenerator::Instance()->listOfGeneratedPipes) {
      if (segment && segment->transform.Position().y <= y) on = segment.Get();
    }
    ASSERT_NE(on, nullptr);
    engine::SceneObject& danger = on->AddChild(tag);
    danger.SetTag(tag);
    danger.transform.SetPosition(engine::vec3(0.0f, y, 0.0f));
  }
  // The nearest solid obstacle ahead, in units from the cutter.
  float NearestSolid() const {
    float nearest = 1e9f;
    for (const auto& segment : spinward::PipeGenerator::Instance()->listOfGeneratedPipes) {
      if (!segment) continue;
      for (const engine::SceneObject* child : segment->Children()) {
        const float ahead = child->transform.Position().y - CutterY();
        if (child->CompareTag("Obstacle") && ahead > 0.0f) nearest = std::min(nearest, ahead);
      }
    }
    return nearest;
  }
};

TEST(TutorialHints, WithDangersOfBothKindsInViewTheNearerOnesHintShowsFirst) {
  struct Case {
    const char* name;
    float inverseAhead;  // where an inverse obstacle is put, against the solid one of the track
    bool inverseFirst;
  };
  const Case cases[] = {
      {"the inverse obstacle nearer", 0.5f, true},
      {"the solid obstacle nearer", 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietRun quiet(6);  // solid obstacles on the first segments
    engine::Input::Inject(engine::InputEvent::Press());
    quiet.run.Frames(5);
    ASSERT_TRUE(quiet.run.Player()->IsCutting());  // so that a solid obstacle is a danger too
    const float solid = quiet.NearestSolid();
    ASSERT_GT(solid, 1.0f);
    ASSERT_LT(solid, 20.0f);
    ASSERT_NO_FATAL_FAILURE(quiet.PlaceDanger(
        "Inverse Obstacle", c.inverseFirst ? solid - c.inverseAhead : solid + c.inverseAhead));
    quiet.hints->lookAhead = solid + 5.0f;  // both in view at once
    quiet.run.Frames(1);
    EXPECT_EQ(quiet.hints->Showing(), c.inverseFirst ? TutorialHints::kHoldThrough : TutorialHints::kLetGo);
    platform::SettingsStore& store = platform::SettingsStore::Instance();
    EXPECT_EQ(store.GetInt("hint_inverse_obstacle", 0), c.inverseFirst ? 1 : 0);
    EXPECT_EQ(store.GetInt("hint_obstacle", 0), c.inverseFirst ? 0 : 1) << "the farther one waits its turn";
  }
}

TEST(TutorialHints, AHintGoesAfterItsTimeEvenBeforeItsDangerIsPassed) {
  QuietRun quiet(1);  // a track without obstacles
  quiet.run.Frames(2);
  ASSERT_NO_FATAL_FAILURE(quiet.PlaceDanger("Inverse Obstacle", 8.0f));
  const float dangerY = quiet.CutterY() + 8.0f;
  quiet.hints->maxSeconds = 0.2f;  // 12 frames, in which the cutter covers 2 units
  quiet.hints->lookAhead = 10.0f;
  int shown = 0;
  for (int frame = 0; frame < 60; ++frame) {
    quiet.run.Frames(1);
    if (quiet.hints->Showing().empty() && shown > 0) break;
    shown += quiet.hints->Showing().empty() ? 0 : 1;
  }
  EXPECT_GE(shown, 11);
  EXPECT_LE(shown, 13);
  EXPECT_LT(quiet.CutterY(), dangerY) << "gone with its danger still ahead";
}

}  // namespace
