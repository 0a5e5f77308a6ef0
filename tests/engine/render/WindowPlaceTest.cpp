/*
 * Checks how a wanted window size and position are fitted to the usable areas of the screens. Each
 * row of one table goes through PlaceWindow, and both the size and the position that come back are
 * compared. Everything is passed in as plain values, so no window or display is needed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/render/Window.h"

namespace {

using engine::ScreenArea;
using glm::ivec2;

// A laptop's 1366x768 under a 32-pixel top panel, and a second monitor to its right.
const ScreenArea kLaptop{{0, 32}, {1366, 736}};
// Starts at x = 1366, where the laptop ends, so a position's x alone tells the two apart.
const ScreenArea kMonitor{{1366, 0}, {1920, 1080}};

}  // namespace

TEST(PlaceWindow, TheWindowOpensWholeOnOneScreen) {
  struct Case {
    const char* name;
    ivec2 size;
    std::optional<ivec2> position;
    bool remembered;
    std::vector<ScreenArea> screens;
    ivec2 wantSize;
    // No value means that no position is kept, as for a first window or one whose monitor is gone.
    std::optional<ivec2> wantPosition;
  };
  // Shrinking keeps the shape and rounds down: 90% of 736 is 662, and 540 * 662 / 960 gives 372.
  // On the monitor 90% of 1080 is 972, so 960 fits. A remembered size may use the full height:
  // 1080 * 736 / 1920 = 414. Positions are moved just far enough to fit, so 1200 becomes 1366 -
  // 540 = 826.
  const Case cases[] = {
      {"a first window keeps to 90% of a short screen's height, in portrait",
       {540, 960},
       std::nullopt,
       false,
       {kLaptop},
       {372, 662},
       std::nullopt},
      {"a first window that fits stays as it is",
       {540, 960},
       std::nullopt,
       false,
       {kMonitor},
       {540, 960},
       std::nullopt},
      {"a remembered size may take the whole usable height",
       {400, 736},
       ivec2(100, 32),
       true,
       {kLaptop},
       {400, 736},
       ivec2(100, 32)},
      {"a size kept from a larger monitor shrinks to the screen, keeping its shape",
       {1080, 1920},
       ivec2(0, 32),
       true,
       {kLaptop},
       {414, 736},
       ivec2(0, 32)},
      {"a place above the top panel comes down under it",
       {540, 700},
       ivec2(200, -96),
       true,
       {kLaptop},
       {540, 700},
       ivec2(200, 32)},
      {"a place half off the right edge comes back inside",
       {540, 700},
       ivec2(1200, 40),
       true,
       {kLaptop},
       {540, 700},
       ivec2(826, 40)},
      {"a place on the second monitor stays there",
       {540, 960},
       ivec2(2000, 60),
       true,
       {kLaptop, kMonitor},
       {540, 960},
       ivec2(2000, 60)},
      {"a place on a monitor since unplugged is centred",
       {540, 700},
       ivec2(2000, 60),
       true,
       {kLaptop},
       {540, 700},
       std::nullopt},
      {"a huge size written by hand never opens",
       {16384, 16384},
       ivec2(0, 0),
       true,
       {kMonitor},
       {1080, 1080},
       ivec2(1366, 0)},
      {"no screen known: as asked", {540, 960}, ivec2(5, 5), true, {}, {540, 960}, ivec2(5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::WindowPlace place = engine::PlaceWindow(c.size, c.position, c.screens, c.remembered);
    EXPECT_EQ(place.size, c.wantSize);
    EXPECT_EQ(place.position, c.wantPosition);
  }
}
