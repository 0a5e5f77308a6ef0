// The pointer and the controls: which control a press lands on, when the UI takes it, click and
// change listeners, scroll lists.

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::SceneObject;
using engine::Toggle;
using ui_test::PlaceTopLeft;
using ui_test::UiTest;
using ui_test::vec2;

// Sends pointer input to a laid-out canvas and checks which control receives it, whether the UI
// keeps the press from the game, and what the listeners hear. Most checks go through the fixture's
// Press, Hold, Release and Tap. Those about what game code sees in a frame install a pointer
// source and step the runtime, with PressWatcher recording the answer on each update. The scroll
// tests share one list, whose content offset and recorded cell clicks tell a drag from a tap.
// Positions are measured from the top-left corner, with y growing downward.
Button& AddButton(SceneObject& parent, const std::string& name, float x, float y, float w = 200,
                  float h = 100) {
  SceneObject& object = parent.AddChild(name);
  PlaceTopLeft(object, x, y, w, h);
  object.Add<engine::Image>();
  return object.Add<Button>();
}

using HitTest = UiTest;

TEST_F(HitTest, TopmostInDrawingOrderWinsAndOnlyActiveObjectsCount) {
  SceneObject *back = nullptr, *front = nullptr, *child = nullptr, *hidden = nullptr;
  Build([&](SceneObject& canvas) {
    back = &AddButton(canvas, "Back", 100, 100, 400, 400).Owner();
    front = &AddButton(canvas, "Front", 200, 200, 400, 400).Owner();   // later sibling: drawn over Back
    // Created after Front but still expected beneath it: drawing order follows the tree, so a
    // child stays with its parent's place among the siblings.
    child = &AddButton(*back, "Child of Back", 0, 0, 50, 50).Owner();  // over its parent, under Front
    // Covers Back exactly and comes last, so it would win at 180,180 if inactive objects were
    // counted.
    hidden = &AddButton(canvas, "Hidden", 100, 100, 400, 400).Owner();
    hidden->SetActive(false);
  });
  struct Case {
    vec2 at;
    SceneObject* expected;
  };
  // Back spans 100 to 500 and Front 200 to 600. So 180,180 is on Back alone, 300,300 is on both
  // and goes to Front, and 550,550 is on Front alone. The child ends at 150, which leaves 180,180
  // clear of it.
  for (Case c : {Case{{180, 180}, back}, Case{{300, 300}, front}, Case{{120, 120}, child},
                 Case{{700, 700}, nullptr}, Case{{550, 550}, front}}) {
    SceneObject* hit = ui_.HitTest(c.at);
    EXPECT_EQ(hit, c.expected) << "at " << c.at.x << "," << c.at.y << ": " << (hit ? hit->Name() : "nothing");
  }
}

TEST_F(HitTest, AHigherCanvasIsOnTopWhateverTheCreationOrder) {
  SceneObject* top = nullptr;
  // The scene is started directly because the test needs two canvases of its own. High is created
  // first, so creation order alone would put Low on top.
  runtime_.StartScene([&](engine::Scene& scene) {
    SceneObject& high = scene.Create("High");
    high.Add<engine::Canvas>().sortOrder = 5;
    top = &AddButton(high, "On High", 0, 0).Owner();
    SceneObject& low = scene.Create("Low");
    low.Add<engine::Canvas>();
    AddButton(low, "On Low", 0, 0);
  });
  EXPECT_EQ(ui_.HitTest(vec2(50, 50)), top);
}

TEST_F(HitTest, TheUiTakesPressesOnControlsListsAndBlockingPanelsOnly) {
  Build([&](SceneObject& canvas) {
    AddButton(canvas, "Button", 0, 0);
    AddButton(canvas, "Disabled", 0, 200).interactable = false;
    SceneObject& art = canvas.AddChild("Artwork");  // an image that does not catch presses
    PlaceTopLeft(art, 0, 400, 200, 100);
    art.Add<engine::Image>();
    SceneObject& panel = canvas.AddChild("Panel");
    PlaceTopLeft(panel, 0, 600, 200, 100);
    panel.Add<engine::Image>().raycastTarget = true;
    SceneObject& label = AddButton(canvas, "With Label", 0, 800).Owner().AddChild("Label");
    label.Add<engine::UiRect>().Fill();
    label.Add<engine::Label>("Go").raycastTarget = true;  // passes the press up to its button
  });
  struct Case {
    const char* what;
    vec2 at;
    bool taken;
  };
  // The rows start 200 apart and are 100 tall, so each y ending in 50 falls in the middle of its
  // row.
  for (Case c : {Case{"button", {50, 50}, true}, Case{"non-interactable button", {50, 250}, false},
                 Case{"plain image", {50, 450}, false}, Case{"raycast-target panel", {50, 650}, true},
                 Case{"label on a button", {50, 850}, true}, Case{"empty screen", {800, 50}, false}}) {
    Press(c.at);
    EXPECT_EQ(ui_.PressTaken(), c.taken) << c.what;
    // Capture has to agree with the taken press while the pointer is down, and end with the
    // release whatever was hit.
    EXPECT_EQ(ui_.PointerCaptured(), c.taken) << c.what << " while held";
    Release(c.at);
    EXPECT_FALSE(ui_.PointerCaptured()) << c.what << " after release";
  }
}

// Game code asks during its per-frame step; the pointer arrives through the adapter's source.
struct PressWatcher : engine::Component {
  ENGINE_COMPONENT(PressWatcher)
 public:
  // Points at a vector owned by the test. It must be set before the first update, since OnUpdate
  // follows it unchecked, and the vector must outlive the steps.
  std::vector<bool>* seen = nullptr;
  void OnUpdate() override { seen->push_back(engine::UiSystem::PressTakenThisFrame()); }
};

TEST_F(HitTest, GameCodeSeesWhetherTheUiTookThisFramesPress) {
  std::vector<bool> seen;
  engine::PointerFrame next;
  // The source reads the variable by reference, so each assignment before a Step decides what that
  // frame sees.
  ui_.SetPointerSource([&] { return next; });
  int claims = 0;
  ui_.SetClaimHandler([&] { ++claims; });
  Build([&](SceneObject& canvas) {
    AddButton(canvas, "Button", 0, 0);
    canvas.Add<PressWatcher>().seen = &seen;
  });
  next = {{50, 50}, true, false, true};  // press on the button
  runtime_.Step(1.0f / 60);
  next = {{50, 50}, false, false, true};  // still held
  runtime_.Step(1.0f / 60);
  next = {{50, 50}, false, true, false};
  runtime_.Step(1.0f / 60);
  next = {{900, 900}, true, false, true};  // press on nothing
  runtime_.Step(1.0f / 60);
  // One entry per step: the answer is true only in the frame of the press on the button, not while
  // it is held, on the release, or for the press on nothing. The claim handler likewise runs once
  // in the four steps.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(claims, 1);
}

// A graphic blended at no opacity leaves every pixel as it was: it is not drawn, so it costs no
// shading (a full-screen press catcher), yet it still catches presses. One with an opaque material
// of its own writes its pixels whatever its colour, and is drawn.
TEST(ClearGraphicTest, IsNotDrawnYetCatchesPresses) {
  engine::LogCapture log;  // no camera: the world pass says so
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  engine::UiSystem ui{render.get()};
  ui.SetScreenSize({1080, 1920});
  runtime.AddSystem(ui, engine::UiSystem::kSystemOrder);
  runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  struct Case {
    const char* what;
    float alpha;  // of the graphic's colour
    bool opaqueMaterial;
    bool label;
    int draws;
  };
  // The faint image marks the boundary: an alpha of 0.01 still costs a draw, and only zero opacity
  // is skipped. The last row shows that an opaque material overrides even that.
  for (const Case c : {Case{"clear image", 0.0f, false, false, 0},
                       Case{"faint image", 0.01f, false, false, 1},
                       Case{"clear label", 0.0f, false, true, 0},
                       Case{"shown label", 1.0f, false, true, 1},
                       Case{"clear image with an opaque material", 0.0f, true, false, 1}}) {
    runtime.StartScene([&](engine::Scene& scene) {
      SceneObject& canvas = scene.Create("Canvas");
      canvas.Add<engine::Canvas>();
      SceneObject& object = canvas.AddChild("Catcher");
      object.Add<engine::UiRect>().Fill();
      // Label and Image are both handled through their common base, so colour, press catching and
      // material are set in one place for either kind.
      engine::Graphic* graphic = nullptr;
      if (c.label) {
        graphic = &object.Add<engine::Label>("Hi");
      } else {
        graphic = &object.Add<engine::Image>();
      }
      graphic->color = engine::vec4(1.0f, 1.0f, 1.0f, c.alpha);
      graphic->raycastTarget = true;
      if (c.opaqueMaterial) graphic->material = engine::Material::Create(engine::ShaderFamily::Gradient, "catcher");
    });
    runtime.Run(2);
    EXPECT_EQ(render->Stats().drawCalls, c.draws) << c.what;
    ui.HandlePointer(vec2(540, 960), true, false, true);
    EXPECT_TRUE(ui.PressTaken()) << c.what;
    // Lets the pointer go so that the next case starts with nothing held.
    ui.HandlePointer(vec2(540, 960), false, true, false);
  }
  // Both systems are declared after the runtime and so are destroyed before it. They are taken out
  // here so that it does not outlive systems it still lists.
  runtime.RemoveSystem(*render);
  runtime.RemoveSystem(ui);
}

using ButtonTest = UiTest;

TEST_F(ButtonTest, ListenersRunInTheOrderAddedOncePerClick) {
  Button* button = nullptr;
  Build([&](SceneObject& canvas) { button = &AddButton(canvas, "Button", 0, 0); });
  std::vector<std::string> calls;
  button->onClick.Subscribe([&] { calls.push_back("first"); });
  button->onClick.Subscribe([&] { calls.push_back("second"); });
  button->onClick.Subscribe([&] { calls.push_back("third"); });
  Tap(vec2(10, 10));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ButtonTest, ClickFiresOnlyOnReleaseOverTheSameInteractableControl) {
  struct Case {
    const char* what;
    // The first button is passed in so that a case can change it between the press and the
    // release.
    std::function<void(UiTest&, Button& a, Button& b)> act;
    int clicksA;
  };
  const Case cases[] = {
      {"press and release on it", [](UiTest& t, Button&, Button&) { t.Tap(vec2(50, 50)); }, 1},
      {"press only", [](UiTest& t, Button&, Button&) { t.Press(vec2(50, 50)); }, 0},
      {"released off it",
       [](UiTest& t, Button&, Button&) {
         t.Press(vec2(50, 50));
         t.Release(vec2(800, 800));
       },
       0},
      {"released over another button",
       [](UiTest& t, Button&, Button&) {
         t.Press(vec2(50, 50));
         // The second button spans x 300 to 500, so 350,50 is on it, while 800,800 in the other
         // cases is on nothing.
         t.Release(vec2(350, 50));
       },
       0},
      {"slides off and back before release",
       [](UiTest& t, Button&, Button&) {
         t.Press(vec2(50, 50));
         t.Hold(vec2(800, 800));
         // Only where the pointer is let go matters here, not the path between: leaving the button
         // does not cancel the click by itself.
         t.Release(vec2(60, 60));
       },
       1},
      {"not interactable",
       [](UiTest& t, Button& a, Button&) {
         a.interactable = false;
         t.Tap(vec2(50, 50));
       },
       0},
      {"made non-interactable while held",
       [](UiTest& t, Button& a, Button&) {
         t.Press(vec2(50, 50));
         // The press was accepted while the button was still interactable, so this shows that the
         // flag counts at the release too.
         a.interactable = false;
         t.Release(vec2(50, 50));
       },
       0},
      {"pressed elsewhere and released on it",
       [](UiTest& t, Button&, Button&) {
         t.Press(vec2(350, 50));
         t.Release(vec2(50, 50));
       },
       0},
  };
  for (const Case& c : cases) {
    Button *a = nullptr, *b = nullptr;
    // New buttons for each case undo any interactable flag the previous one cleared, and the
    // counters start again at zero.
    Build([&](SceneObject& canvas) {
      a = &AddButton(canvas, "A", 0, 0);
      b = &AddButton(canvas, "B", 300, 0);
    });
    int clicksA = 0, clicksB = 0;
    a->onClick.Subscribe([&] { ++clicksA; });
    b->onClick.Subscribe([&] { ++clicksB; });
    c.act(*this, *a, *b);
    EXPECT_EQ(clicksA, c.clicksA) << c.what;
    // Holds even where the press or the release lands on the second button, since neither half
    // alone makes a click.
    EXPECT_EQ(clicksB, 0) << c.what;
  }
}

TEST_F(ButtonTest, AnActOnPressButtonClicksOnThePressAndLeavesThePressToTheGame) {
  std::vector<bool> seen;
  engine::PointerFrame next;
  ui_.SetPointerSource([&] { return next; });
  int claims = 0;
  ui_.SetClaimHandler([&] { ++claims; });
  Button* button = nullptr;
  Build([&](SceneObject& canvas) {
    button = &AddButton(canvas, "Start", 0, 0);
    button->actOnPress = true;
    canvas.Add<PressWatcher>().seen = &seen;
  });
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  next = {{50, 50}, true, false, true};
  runtime_.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "the press itself acts";
  next = {{50, 50}, false, true, false};
  runtime_.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "the release is no second click";
  // An ordinary button makes one claim for its press. This kind clicks but claims nothing, which
  // leaves the same press for the game to read.
  EXPECT_EQ(claims, 0);
  // Must be compared before the third step below, which would add another entry.
  EXPECT_EQ(seen, (std::vector<bool>{false, false})) << "the game reads the press as its own";
  EXPECT_FALSE(button->IsPressed());
  button->interactable = false;
  next = {{50, 50}, true, false, true};
  runtime_.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "not interactable, not even on the press";
}

TEST_F(ButtonTest, LooksPressedOnlyWhileHeld) {
  Button* button = nullptr;
  Build([&](SceneObject& canvas) { button = &AddButton(canvas, "Button", 0, 0); });
  EXPECT_EQ(button->StateTint(), button->normalTint);
  Press(vec2(50, 50));
  EXPECT_TRUE(button->IsPressed());
  // Compares with 1 and not with an exact tint, so the pressed colour can be adjusted as long as
  // its red goes down.
  EXPECT_LT(button->StateTint().r, 1.0f);
  Release(vec2(50, 50));
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, AListenerThatUsesAMissingReferenceCostsOnlyThatCall) {
  Button* button = nullptr;
  Build([&](SceneObject& canvas) { button = &AddButton(canvas, "Play", 0, 0); });
  // Never assigned, so the listener's use of it fails. The test expects an error that names the
  // button, and a click system that still works afterwards.
  engine::Ref<SceneObject> gone;
  int later = 0;
  button->onClick.Subscribe([&] { gone->SetActive(false); });
  Tap(vec2(50, 50));
  // Removes the failing listener, so the second tap reaches only the counting one.
  button->onClick.Clear();
  button->onClick.Subscribe([&] { ++later; });
  Tap(vec2(50, 50));
  EXPECT_TRUE(log_.Contains("'Play'", engine::LogLevel::Error));
  EXPECT_EQ(later, 1);
}

using ToggleTest = UiTest;

TEST_F(ToggleTest, ClicksFlipTheFlagAndListenersGetTheNewValue) {
  Toggle* toggle = nullptr;
  engine::Image* mark = nullptr;
  Build([&](SceneObject& canvas) {
    SceneObject& object = canvas.AddChild("Sound");
    PlaceTopLeft(object, 0, 0, 200, 100);
    toggle = &object.Add<Toggle>();
    SceneObject& check = object.AddChild("Check");
    check.Add<engine::UiRect>().Fill();
    mark = &check.Add<engine::Image>();
    toggle->graphic = mark;
  });
  std::vector<bool> values;
  toggle->onValueChanged.Subscribe([&](bool on) { values.push_back(on); });
  Tap(vec2(50, 50));
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(mark->Enabled()) << "the check mark shows only while on";
  Tap(vec2(50, 50));
  toggle->SetIsOn(true);  // already on: nobody is called
  toggle->SetIsOn(false);
  // Changes the flag silently, so values gains no entry, yet the check mark must still follow, as
  // the last expectation shows.
  toggle->SetIsOnWithoutNotify(true);
  toggle->interactable = false;
  Tap(vec2(50, 50));
  // The two taps give false and true, and SetIsOn(false) gives the last false. Setting it to true
  // when already on, the silent change and the tap while not interactable add nothing.
  EXPECT_EQ(values, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(mark->Enabled());
}

// A 1080x600 view at the top of the screen over a 1500-unit column of cells, one button per cell.
class ScrollFixture : public UiTest {
 protected:
  void SetUp() override {
    Build([&](SceneObject& canvas) {
      SceneObject& view = canvas.AddChild("View");
      PlaceTopLeft(view, 0, 0, 1080, 600);
      list_ = &view.Add<engine::ScrollList>();
      SceneObject& content = view.AddChild("Content");
      content_ = &content.Add<engine::UiRect>();
      // Both anchors lie on the view's top edge, so a width of 0 means exactly as wide as the
      // view. With the pivot also at the top, anchoredPosition.y is the distance scrolled: 0 at
      // the start and 900 at the end.
      content_->SetAnchors(vec2(0, 1), vec2(1, 1)).SetPlacement(vec2(0), vec2(0, 1500));
      content_->pivot = vec2(0.5f, 1.0f);
      list_->content = content_;
      for (int i = 0; i < 5; ++i) {
        Button& cell =
            AddButton(content, "Cell " + std::to_string(i), 0, 300.0f * static_cast<float>(i), 1080, 300);
        // The index is captured by value because the loop variable is gone by the time a cell is
        // clicked.
        cell.onClick.Subscribe([this, i] { clicked_.push_back(i); });
      }
    });
    // The rectangles must be placed before a test sends its first press.
    ui_.Layout();
  }
  engine::ScrollList* list_ = nullptr;
  engine::UiRect* content_ = nullptr;
  std::vector<int> clicked_;
};

TEST_F(ScrollFixture, DraggingMovesTheContentWithTheFingerAndCancelsTheClick) {
  Press(vec2(500, 400));
  EXPECT_TRUE(ui_.PressTaken());
  Hold(vec2(500, 390));  // within the drag threshold: still a press on cell 1
  Hold(vec2(500, 300));
  // The offset is the whole way from the press, 400 - 300 = 100, and not the 90 since the previous
  // position, so the movement within the threshold is not lost.
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 100.0f);
  // Cell 1 has moved to 200 to 500, so the release is still over the pressed cell. Only the drag
  // can have cancelled the click.
  Release(vec2(500, 300));
  EXPECT_TRUE(clicked_.empty());
  Tap(vec2(500, 150));  // cell 0 now spans -100..200 on screen
  EXPECT_EQ(clicked_, std::vector<int>{0});
}

TEST_F(ScrollFixture, TheDragThresholdIsTheSameDistanceOnTheCanvasAtEveryScale) {
  struct Case {
    int screenWidth;  // the canvas is 1080 wide: 540 halves it, 2160 doubles it
    float moved;      // canvas units, up
    bool drags;
  };
  // The threshold must lie between 12 and 24 canvas units. At 540 wide, 24 units are 12 pixels and
  // drag; at 2160 wide, 12 units are 24 pixels and do not. A threshold fixed in pixels could not
  // satisfy both.
  const Case cases[] = {
      {540, 12, false},
      {540, 24, true},
      {2160, 12, false},
      {2160, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << " pixels wide, moved " << c.moved);
    ui_.SetScreenSize({c.screenWidth, c.screenWidth * 16 / 9});
    // Undoes the scrolling of the previous case, and the layout that follows puts the cells back
    // under the press point.
    content_->anchoredPosition = vec2(0);
    ui_.Layout();
    clicked_.clear();
    const float scale = static_cast<float>(c.screenWidth) / 1080.0f;
    const vec2 at = vec2(500, 400) * scale;
    const vec2 to = at - vec2(0, c.moved * scale);
    Press(at);
    Hold(to);
    Release(to);
    // With the next check, this asks for exactly one outcome: a click without scrolling, or
    // scrolling without a click.
    EXPECT_EQ(clicked_.empty(), c.drags);
    EXPECT_EQ(content_->anchoredPosition.y > 0.0f, c.drags);
  }
}

TEST_F(ScrollFixture, TheContentStaysOverTheView) {
  struct Case {
    const char* what;
    float dragUp;  // pixels, negative drags down
    float position;
  };
  // The content is 1500 tall and the view 600, so the offset stays within 0 to 900: pulling down
  // 300 leaves 0, up 250 gives 250, and up 5000 stops at 900.
  for (Case c : {Case{"pulled down past the top", -300, 0}, Case{"up a little", 250, 250},
                 Case{"up past the end", 5000, 900}}) {
    content_->anchoredPosition = vec2(0);
    ui_.Layout();
    Press(vec2(500, 300));
    // Upward movement lowers y, hence the subtraction. The 5000 case ends far above the screen and
    // must still be followed.
    Hold(vec2(500, 300 - c.dragUp));
    Release(vec2(500, 300 - c.dragUp));
    EXPECT_FLOAT_EQ(content_->anchoredPosition.y, c.position) << c.what;
  }
}

TEST_F(ScrollFixture, TheWheelScrollsTheListUnderThePointer) {
  ui_.HandleWheel(vec2(500, 300), -2.0f);  // towards the user: further down the list
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 2 * list_->wheelStep);
  ui_.HandleWheel(vec2(500, 1500), -2.0f);  // below the view: nothing scrolls
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 2 * list_->wheelStep);
  // Ten notches back from an offset of two would pass the top, so the offset stops at 0.
  ui_.HandleWheel(vec2(500, 300), 10.0f);
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 0.0f);
}

TEST_F(ScrollFixture, CellsOutsideTheViewCatchNoPresses) {
  // Cell 2 lies at 600..900, below the view's bottom edge at 600.
  EXPECT_EQ(ui_.HitTest(vec2(500, 700)), nullptr);
  // A point inside the view, where cell 1 spans 300 to 600, shows that the miss above comes from
  // the clipping and not from cells that catch nothing.
  EXPECT_EQ(ui_.HitTest(vec2(500, 500))->Name(), "Cell 1");
}

}  // namespace
