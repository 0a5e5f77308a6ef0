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
#include "game/screens/UIGame.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

TEST(HudLayout, NothingOfTheHudLiesOverTheTrackAhead) {
  scenario::ScreenRun run;
  run.Boot(/*withAds=*/false);
  run.Press("Start Button");
  ASSERT_EQ(run.State(), spinward::GameManager::GameState::Game);
  run.Manager()->gameUI->ShowFinishArrow();  // the arrow too, at its full size
  run.Frames(30);
  run.uiSystem->Layout();

  const engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const engine::vec2 screen(run.uiSystem->ScreenSize());
  const float aspect = screen.x / screen.y;
  const float cutterY = run.Player()->Owner().transform.Position().y;
  const float widest = spinward::kCutterOpenRadius[2] + 0.45f;  // the big inverse obstacle's spikes

  for (const char* name : {"Score Card", "Bonus", "Progress Strip", "Finish Arrow", "Level Badge"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* object = run.Find(name);
    ASSERT_NE(object, nullptr);
    const engine::Rect box = object->Get<engine::UiRect>()->ScreenRect();
    ASSERT_GT(box.size.x * box.size.y, 0.0f);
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
    EXPECT_EQ(covered, 0) << "points of the track ahead under it";
  }
}

}  // namespace
