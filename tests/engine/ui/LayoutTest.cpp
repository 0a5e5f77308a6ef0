// Canvas scaling and rectangle layout against portrait, landscape and reference windows.

#include <cmath>
#include <functional>

#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Canvas;
using engine::Rect;
using engine::UiRect;
using ui_test::UiTest;
using ui_test::vec2;

// Checks canvas scaling as plain arithmetic first, then the full layout pass that uses it. The
// layout test builds each arrangement once and lays it out in three windows, comparing the
// resulting pixel rectangles. Anchors, pivots and offsets are given with y pointing up, while the
// expected rectangles count down from the top-left corner, so each row also exercises that flip.
TEST(CanvasScaleTest, MatchesWidthAndHeightHalfwayInLogSpace) {
  const vec2 reference(1080, 1920);
  struct Case {
    vec2 screen;
    float match;
    float scale;
  };
  // At 1920x1080 the ratios are 1.778 and 0.5625, whose product is 1, so halfway in log space
  // gives a scale of 1. At 2160x1920 they are 2 and 1, which gives about 1.414 where a plain
  // average would give 1.5.
  for (Case c : {Case{{1080, 1920}, 0.5f, 1.0f}, Case{{540, 960}, 0.5f, 0.5f}, Case{{1920, 1080}, 0.5f, 1.0f},
                 Case{{1920, 1080}, 0.0f, 1920.0f / 1080.0f}, Case{{1920, 1080}, 1.0f, 1080.0f / 1920.0f},
                 Case{{2160, 1920}, 0.5f, std::sqrt(2.0f)}}) {
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, reference, c.match), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  EXPECT_EQ(Canvas::ScaleFor(vec2(0, 0), reference, 0.5f), 1.0f)
      << "a minimised window must not divide by zero";
}

using LayoutTest = UiTest;

// Each layout is placed under the canvas (or a parent where it says) and checked in pixels
// (top-left corner and size) for the three windows: 540x960 (scale 0.5), 1920x1080 (scale 1,
// canvas 1920x1080 units) and the reference 1080x1920.
TEST_F(LayoutTest, AnchorsPivotsAndSizesPlaceRectanglesInEveryWindow) {
  struct Case {
    const char* name;
    std::function<UiRect&(engine::SceneObject& canvas)> build;
    Rect portrait, landscape, reference;
  };
  auto simple = [](vec2 min, vec2 max, vec2 pivot, vec2 position, vec2 size) {
    // Captures by copy, because the arguments are gone by the time the table's build function
    // runs.
    return [=](engine::SceneObject& canvas) -> UiRect& {
      auto& rect = canvas.AddChild("Rect").Add<UiRect>();
      rect.SetAnchors(min, max).SetPlacement(position, size);
      rect.pivot = pivot;
      return rect;
    };
  };
  // Take the bottom bar in the landscape window: its width is 1920 - 100 = 1820, which leaves 50
  // on either side, and its top is 1080 - 40 - 120 = 920. In the portrait window the canvas is
  // 1080x1920 units and every result is halved.
  const Case cases[] = {
      {"centred",
       simple({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}),
       {{220, 455}, {100, 50}},
       {{860, 490}, {200, 100}},
       {{440, 910}, {200, 100}}},
      {"top-left corner with an offset",
       simple({0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}),
       {{10, 15}, {150, 40}},
       {{20, 30}, {300, 80}},
       {{20, 30}, {300, 80}}},
      {"bar stretched along the bottom",
       simple({0, 0}, {1, 0}, {.5f, 0}, {0, 40}, {-100, 120}),
       {{25, 880}, {490, 60}},
       {{50, 920}, {1820, 120}},
       {{50, 1760}, {980, 120}}},
      {"full stretch with 20-unit margins",
       simple({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}),
       {{10, 10}, {520, 940}},
       {{20, 20}, {1880, 1040}},
       {{20, 20}, {1040, 1880}}},
      {"pivot at the lower-left corner",
       simple({.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {200, 100}),
       {{320, 380}, {100, 50}},
       {{1060, 340}, {200, 100}},
       {{640, 760}, {200, 100}}},
      {"child in the top-right corner of a centred parent",
       [](engine::SceneObject& canvas) -> UiRect& {
         auto& parent = canvas.AddChild("Parent");
         parent.Add<UiRect>().SetPlacement(vec2(0), vec2(400, 400));
         auto& rect = parent.AddChild("Child").Add<UiRect>();
         // The child hangs from the parent's corner, not the canvas's. In landscape the parent
         // spans x 760 to 1160 and starts at y 340, so the child's left edge is 1160 - 100 = 1060.
         rect.SetAnchors(vec2(1), vec2(1)).SetPlacement(vec2(0), vec2(100, 50));
         rect.pivot = vec2(1);
         return rect;
       },
       {{320, 380}, {50, 25}},
       {{1060, 340}, {100, 50}},
       {{640, 760}, {100, 50}}},
      {"local scale 2 about a centred pivot",
       [](engine::SceneObject& canvas) -> UiRect& {
         auto& object = canvas.AddChild("Scaled");
         // The rectangle grows evenly about its centre: 100 units become 200 pixels in the
         // reference window, starting at 540 - 100 = 440 across.
         object.transform.SetLocalScale(engine::vec3(2, 2, 1));
         return object.Add<UiRect>().SetPlacement(vec2(0), vec2(100, 100));
       },
       {{220, 430}, {100, 100}},
       {{860, 440}, {200, 200}},
       {{440, 860}, {200, 200}}},
  };
  for (const Case& c : cases) {
    UiRect* rect = nullptr;
    Build([&](engine::SceneObject& canvas) { rect = &c.build(canvas); });
    struct Window {
      glm::ivec2 size;
      Rect expected;
    };
    // The same objects are laid out again for each window, so a result left over from the previous
    // size would show up as a failure.
    for (Window w : {Window{{540, 960}, c.portrait}, Window{{1920, 1080}, c.landscape},
                     Window{{1080, 1920}, c.reference}}) {
      ui_.SetScreenSize(w.size);
      // The new size must be set before the layout runs, and the layout must run before the
      // rectangle is read.
      ui_.Layout();
      const Rect& got = rect->ScreenRect();
      EXPECT_NEAR(got.position.x, w.expected.position.x, 0.01f)
          << c.name << " at " << w.size.x << "x" << w.size.y;
      EXPECT_NEAR(got.position.y, w.expected.position.y, 0.01f)
          << c.name << " at " << w.size.x << "x" << w.size.y;
      EXPECT_NEAR(got.size.x, w.expected.size.x, 0.01f) << c.name << " at " << w.size.x << "x" << w.size.y;
      EXPECT_NEAR(got.size.y, w.expected.size.y, 0.01f) << c.name << " at " << w.size.x << "x" << w.size.y;
    }
  }
}

}  // namespace
