// The first-time hints through the real gameplay scene: each shows the first time its danger comes
// up, is remembered in the stored settings, and never shows again once remembered.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/player/PlayerController.h"
#include "game/screens/TutorialHints.h"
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
  std::uint64_t seed = 5;  // a track that brings this danger before any other
};

struct Seen {
  int frame = -1;  // the first frame the hint showed; -1: never
  std::string text;
  int visibleFrames = 0;
  bool breaksBeforeShown = false;
};

// Starts a run at `level` with the flag stored or not, holds (or not), and plays until the cutter
// breaks or 1500 frames pass; lets go once a hint saying "let go" shows, as a player told so would.
Seen Play(const HintCase& c, bool alreadyShown) {
  GameRun run(c.seed, [&](engine::Runtime&) {
    platform::SettingsStore& store = platform::SettingsStore::Instance();
    store.SetInt("level", c.level);
    // A player who has met the other dangers already: each hint is seen on its own.
    for (const char* key : {"hint_wider_pipe", "hint_obstacle", "hint_inverse_obstacle"}) {
      if (alreadyShown || std::string_view(key) != c.key) store.SetInt(key, 1);
    }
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
      if (held && hints->Showing() != TutorialHints::kHoldThrough) {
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
      {"a wider pipe while cutting, on the first level", 1, true, "hint_wider_pipe",
       TutorialHints::kWiderPipe},
      {"a solid obstacle while cutting", 2, true, "hint_obstacle", TutorialHints::kLetGo, 7},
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

}  // namespace
