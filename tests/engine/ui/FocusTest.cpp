// The focus of the keys and the pad: which control each arrow and Tab goes to, what is skipped, the
// layer that owns the focus, what the submit and back keys press, and when the ring shows.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::NavFrame;
using engine::SceneObject;
using ui_test::PlaceTopLeft;
using ui_test::vec2;

// Feeds hand-made navigation frames to the UI and checks which control holds the focus, what gets
// clicked and when the ring shows. The small builders each make one frame, and the fixture fills a
// scene with buttons that record their names in clicks_ when clicked. The tests then compare
// FocusedName() or clicks_ after each frame. Screen y grows downward, so Move(0, 1) is the down
// arrow. The ring test alone installs pointer and navigation sources and steps the runtime,
// because it needs both inputs in one frame.
NavFrame Move(float x, float y) {
  NavFrame keys;
  keys.move = vec2(x, y);
  keys.used = true;
  return keys;
}
NavFrame Tab(int step) {
  NavFrame keys;
  keys.tab = step;
  keys.used = true;
  return keys;
}
// The used flag follows the press alone, so a frame that merely lets the key go does not count as
// key use.
NavFrame Submit(bool down, bool up) {
  NavFrame keys;
  keys.submitDown = down;
  keys.submitUp = up;
  keys.used = down;
  return keys;
}
NavFrame Back() {
  NavFrame keys;
  keys.back = true;
  keys.used = true;
  return keys;
}

class Focus : public ui_test::UiTest {
 protected:
  Button& Add(SceneObject& parent, const std::string& name, float x, float y, float w = 200, float h = 100) {
    SceneObject& object = parent.AddChild(name);
    PlaceTopLeft(object, x, y, w, h);
    object.Add<engine::Image>();
    auto& button = object.Add<Button>();
    // The name is captured by value because the listener runs long after this call has returned.
    // It also holds the fixture pointer, as the clicks are gathered in the fixture.
    button.onClick.Subscribe([this, name] { clicks_.push_back(name); });
    return button;
  }
  // A full-screen backdrop that catches every press: the start of a layer that takes input.
  SceneObject& Modal(SceneObject& parent, const std::string& name) {
    SceneObject& panel = parent.AddChild(name);
    panel.Add<engine::UiRect>().Fill();
    // This flag makes the backdrop catch presses. Controls added as children of the returned panel
    // belong to its layer, so callers must add them there and not to the canvas.
    panel.Add<engine::Image>().raycastTarget = true;
    return panel;
  }
  std::string FocusedName() const {
    engine::Selectable* focused = ui_.Focused();
    // Having no focus gives a readable word, so a failed comparison prints it and no null pointer
    // is followed.
    return focused ? focused->Owner().Name() : "nothing";
  }
  // Neither lookup is checked, so the name must belong to an object in the current scene that has
  // a Button.
  Button& Named(const std::string& name) { return *runtime_.Find(name)->Get<Button>(); }

  // Two rows of three, a hidden control between the rows and a greyed one under them:
  //   A B C
  //   D E F
  //     Off
  void BuildGrid() {
    Build([&](SceneObject& canvas) {
      // The remainder picks the column and the quotient the row: i = 4 gives 'E' at x = 400, y =
      // 400.
      for (int i = 0; i < 6; ++i) {
        Add(canvas, std::string(1, static_cast<char>('A' + i)), 100.0f + 300.0f * static_cast<float>(i % 3),
            100.0f + 300.0f * static_cast<float>(i / 3));
      }
      // Shares the column of B and E and spans y 250 to 350 between them, so it would be the
      // nearest stop below B if inactive objects counted.
      Add(canvas, "Hidden", 400, 250).Owner().SetActive(false);
      Add(canvas, "Off", 400, 700).interactable = false;
    });
  }

  std::vector<std::string> clicks_;
};

TEST_F(Focus, ArrowsGoToTheNearestControlThatWayAndTabGoesInReadingOrder) {
  BuildGrid();
  ui_.HandleNavigation(Move(0, 1));  // the first key only shows the ring on the first control
  ASSERT_EQ(FocusedName(), "A");
  ASSERT_TRUE(ui_.FocusRingShown());
  struct Case {
    const char* from;
    NavFrame keys;
    const char* to;
  };
  const Case cases[] = {
      {"A", Move(1, 0), "B"},  {"B", Move(1, 0), "C"},  {"C", Move(1, 0), "C"},  // nothing further right
      {"A", Move(-1, 0), "A"}, {"A", Move(0, 1), "D"},  {"D", Move(0, -1), "A"},
      {"B", Move(0, 1), "E"},  // past the hidden control between them
      {"E", Move(0, 1), "E"},  // the greyed control below is no stop
      {"E", Move(-1, 0), "D"}, {"F", Move(0, -1), "C"}, {"D", Move(1, 0), "E"},
      {"A", Tab(1), "B"},      {"C", Tab(1), "D"},      {"F", Tab(1), "A"},  // wraps round
      {"D", Tab(-1), "C"},     {"A", Tab(-1), "F"},
  };
  for (const Case& c : cases) {
    // Every case sets its own starting point, so the rows do not depend on each other's result or
    // order.
    ASSERT_TRUE(ui_.SetFocus(Named(c.from)));
    ui_.HandleNavigation(c.keys);
    EXPECT_EQ(FocusedName(), c.to) << "from " << c.from << " move " << c.keys.move.x << "," << c.keys.move.y
                                   << " tab " << c.keys.tab;
  }
}

TEST_F(Focus, AModalLayerOwnsTheFocusAndGivesItBackWhenItGoes) {
  SceneObject* modal = nullptr;
  Build([&](SceneObject& canvas) {
    Add(canvas, "Under", 100, 100);
    // Both layers have a primary control, so the first Tab shows which layer is asked and not
    // merely that a primary wins.
    Add(canvas, "Under Primary", 100, 400).primary = true;
    modal = &Modal(canvas, "Dialog");
    Add(*modal, "Yes", 100, 800);
    Add(*modal, "No", 500, 800).primary = true;
  });
  ui_.HandleNavigation(Tab(1));
  EXPECT_EQ(FocusedName(), "No") << "the layer's primary control takes the focus";
  // Up from the dialog's row points at the controls underneath, left leads to Yes, and three tabs
  // over two controls have to wrap.
  for (NavFrame keys : {Move(0, -1), Move(-1, 0), Tab(1), Tab(1), Tab(1)}) {
    ui_.HandleNavigation(keys);
    EXPECT_TRUE(FocusedName() == "Yes" || FocusedName() == "No") << FocusedName() << " is under the dialog";
  }
  EXPECT_FALSE(ui_.SetFocus(Named("Under")));
  modal->SetActive(false);
  // A frame with no key in it is enough to move the focus off the layer that went away and onto
  // the primary control below.
  ui_.HandleNavigation(NavFrame{});
  EXPECT_EQ(FocusedName(), "Under Primary");
}

TEST_F(Focus, SubmitPressesTheFocusedControlAsAPointerWouldAndBackPressesTheCancelControl) {
  Build([&](SceneObject& canvas) {
    Add(canvas, "Go", 100, 100).primary = true;
    Add(canvas, "Late", 400, 100).armSeconds = 1000.0f;  // shown too lately for any press here
    Button& start = Add(canvas, "Start", 700, 100);
    start.actOnPress = true;
    Add(canvas, "Close", 100, 400).cancel = true;
  });
  EXPECT_TRUE(ui_.HandleNavigation(Submit(true, false)));
  EXPECT_TRUE(Named("Go").IsPressed());
  EXPECT_TRUE(clicks_.empty()) << "a control acts when the key is let go";
  ui_.HandleNavigation(Submit(false, true));
  EXPECT_EQ(clicks_, std::vector<std::string>{"Go"});

  ASSERT_TRUE(ui_.SetFocus(Named("Late")));
  ui_.HandleNavigation(Submit(true, false));
  ui_.HandleNavigation(Submit(false, true));
  // The one click counted is still the earlier one from Go.
  EXPECT_EQ(clicks_.size(), 1u) << "an offer not yet armed takes no key press either";

  ASSERT_TRUE(ui_.SetFocus(Named("Start")));
  // No release follows, so the click can come only from the press.
  ui_.HandleNavigation(Submit(true, false));
  EXPECT_EQ(clicks_.back(), "Start") << "a control that acts on the press acts at once";

  ui_.HandleNavigation(Back());
  EXPECT_EQ(clicks_.back(), "Close");
  EXPECT_FALSE(ui_.BackUnhandled());
  // Close is the scene's only cancel control. With it inactive, the second back finds nothing to
  // press.
  Named("Close").Owner().SetActive(false);
  ui_.HandleNavigation(Back());
  EXPECT_TRUE(ui_.BackUnhandled()) << "without a cancel control the back is the game's";
}

TEST_F(Focus, TheRingShowsFromTheFirstKeyUntilAPointerPress) {
  BuildGrid();
  runtime_.Step(1.0f / 60.0f);
  EXPECT_FALSE(ui_.FocusRingShown());
  ui_.SetPointerSource([] { return engine::PointerFrame{vec2(5, 5), true, false, true}; });
  ui_.SetNavigationSource([] { return Move(1, 0); });
  runtime_.Step(1.0f / 60.0f);
  EXPECT_FALSE(ui_.FocusRingShown()) << "a key and a placed press in one frame: the press is the last word";
  // The navigation source stays in place, so the next step sees the key without a press and the
  // ring may show.
  ui_.SetPointerSource([] { return engine::PointerFrame{}; });
  runtime_.Step(1.0f / 60.0f);
  EXPECT_TRUE(ui_.FocusRingShown());
}

TEST_F(Focus, AControlInAScrollListIsScrolledIntoView) {
  engine::ScrollList* list = nullptr;
  Build([&](SceneObject& canvas) {
    SceneObject& view = canvas.AddChild("View");
    PlaceTopLeft(view, 0, 0, 1080, 600);
    list = &view.Add<engine::ScrollList>();
    SceneObject& content = view.AddChild("Content");
    list->content = PlaceTopLeft(content, 0, 0, 1080, 1500);
    // Cell 4 spans 1250 to 1350 in the content, so the list must scroll by at least 750 to bring
    // its lower edge up to the view's 600.
    for (int i = 0; i < 5; ++i) Add(content, "Cell " + std::to_string(i), 100, 50.0f + 300.0f * i);
  });
  ui_.HandleNavigation(Tab(1));
  for (int i = 1; i < 5; ++i) ui_.HandleNavigation(Move(0, 1));
  ASSERT_EQ(FocusedName(), "Cell 4");
  // Positions are laid out again before the rectangle is read, so that it reflects the scrolling.
  ui_.Layout();
  const engine::Rect cell = engine::UiSystem::FocusRect(*ui_.Focused());
  EXPECT_GE(cell.position.y, 0.0f);
  EXPECT_LE(cell.Max().y, 600.0f) << "the focused cell is inside the view";
}

}  // namespace
