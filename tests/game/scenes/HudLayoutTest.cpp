// The HUD keeps off the track ahead of the cutter, where obstacles come into view: no part of it
// lies over the widest thing the track can hold (an inverse obstacle round a big pipe), anywhere
// between the cutter and the top of the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scenes/Templates.h"
#include "game/scenes/UiKit.h"
#include "game/screens/UIGame.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

// How many points of the track ahead of the cutter (the widest hazard's outline, every half unit up
// to the top of the screen) lie under the named object's rectangle.
int TrackAheadUnder(scenario::ScreenRun& run, const engine::SceneObject& object) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    ADD_FAILURE() << "no main camera";
    return 0;
  }
  const engine::vec2 screen(run.uiSystem->ScreenSize());
  const float aspect = screen.x / screen.y;
  const float cutterY = run.Player()->Owner().transform.Position().y;
  const float widest = spinward::kCutterOpenRadius[2] + 0.45f;  // the big inverse obstacle's spikes
  const engine::Rect box = object.Get<engine::UiRect>()->ScreenRect();
  EXPECT_GT(box.size.x * box.size.y, 0.0f) << object.Name();
  int covered = 0;
  for (float y = cutterY + 1.0f; y < cutterY + 60.0f; y += 0.5f) {
    for (int step = 0; step < 48; ++step) {
      const float angle = 2.0f * 3.14159265f * static_cast<float>(step) / 48.0f;
      const engine::vec3 seen = camera->WorldToViewport(
          engine::vec3(widest * std::cos(angle), y, widest * std::sin(angle)), aspect);
      if (seen.z <= 0.0f || seen.x < 0.0f || seen.x > 1.0f || seen.y < 0.0f || seen.y > 1.0f) continue;
      const engine::vec2 pixel(seen.x * screen.x, (1.0f - seen.y) * screen.y);
      covered += box.Contains(pixel) ? 1 : 0;
    }
  }
  return covered;
}

TEST(HudLayout, NothingOfTheHudLiesOverTheTrackAhead) {
  scenario::ScreenRun run;
  run.Boot(/*withAds=*/false);
  run.Press("Start Button");
  ASSERT_EQ(run.State(), spinward::GameManager::GameState::Game);
  run.Manager()->gameUI->ShowFinishArrow();  // the arrow too, at its full size
  run.Frames(30);
  run.uiSystem->Layout();
  for (const char* name : {"Score Card", "Bonus", "Progress Strip", "Finish Arrow", "Level Badge"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* object = run.Find(name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(TrackAheadUnder(run, *object), 0) << "points of the track ahead under it";
  }
}

// The "+n" pops and the multiplier's call-out, wherever their animation takes them, over a held
// run that cuts ring after ring and raises the multiplier.
TEST(HudLayout, NoPopOrCallOutEverCoversTheTrackAhead) {
  scenario::ScreenRun run;
  platform::SettingsStore::Instance().SetInt("level", 14);  // long: the multiplier climbs to x5
  run.Boot(/*withAds=*/false);
  engine::SceneObject* start = run.Find("Start Button");
  ASSERT_NE(start, nullptr);
  run.uiSystem->Layout();
  engine::Input::Inject(engine::InputEvent::PressAt(spinward::ui::PressPoint(*start)));
  int popsSeen = 0, calloutsSeen = 0;
  for (int frame = 0; frame < 600 && !run.Player()->IsBroken(); ++frame) {
    run.Frames(1);
    if (frame % 3 != 0) continue;
    run.uiSystem->Layout();
    for (engine::SceneObject* label : run.Find("Run Juice")->Children()) {
      if (!label->ActiveInHierarchy()) continue;
      const bool callout = label->Name() == "Bonus Callout";
      (callout ? calloutsSeen : popsSeen) += 1;
      EXPECT_EQ(TrackAheadUnder(run, *label), 0) << label->Name() << " at frame " << frame;
    }
  }
  EXPECT_GT(popsSeen, 20);
  EXPECT_GT(calloutsSeen, 5);
}

}  // namespace
