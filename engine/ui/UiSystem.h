#pragma once
// The user-interface system: lays out every live canvas, draws them in the render system's canvas
// pass, and routes the primary pointer to the controls.
//
// Pointer: once a frame (phase 1, after input: add the system at kSystemOrder) the system reads the
// pointer through the source an adapter sets (SetPointerSource), or a caller passes it directly
// (HandlePointer). A press goes to the topmost thing under it in drawing order that catches
// presses: a control (button, toggle), a scroll list, or a graphic marked raycastTarget; a
// graphic inside a control (the button's label) passes the press up to that control. When that
// ends at an interactable control, a scroll list or a raycast target, the UI has taken the press:
// PressTaken() is true for that frame and PointerCaptured() while it is held, so that game code
// leaves it alone. A click fires on release over the same control; a drag that starts on a
// control inside a scroll list scrolls the list instead and cancels the click.
//
// A press belongs to where it went down. Only the control it went down on, shown and on top at
// that moment, may act on it; a press that went down elsewhere, on a layer since removed, before
// the control came up (or too soon after, see Selectable::armSeconds) is nobody's until released,
// and a release alone never acts.
//
// Keys and the gamepad (a NavFrame a frame, read from the input system's keys unless an adapter
// sets SetNavigationSource) reach the controls through one focused control. Focusable are the
// interactable controls, shown and active, of the topmost layer that takes input: the controls
// drawn at or over the last object that catches presses on the whole screen (a full-screen panel,
// a modal card's backdrop). The arrows and the pad move the focus to the nearest control that way
// by layout; Tab and Shift+Tab in reading order (top to bottom, then left to right). Enter, Space
// and gamepad A press the focused control as a pointer pressed and released on it would (armSeconds
// and actOnPress included; a submit key's own pointer press, Enter's and A's, presses nothing
// under the pointer then). Back (Escape, Backspace, gamepad B) presses the layer's `cancel`
// control; without one the back is the game's (BackUnhandled). When the layer changes, or the
// focused control goes, the focus goes to the layer's `primary` control (else its first in reading
// order). The ring round the focused control shows from the first navigation key until a pointer
// press lands somewhere: a mouse or touch player never sees it. A control inside a scroll list is
// scrolled into view when it takes the focus. The focus walks the laid-out nodes without
// allocating.

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Graphic;
class Label;
class Selectable;
class ScrollList;

// One frame of the primary pointer, in window pixels (y down).
struct PointerFrame {
  vec2 position{0.0f};
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  bool held = false;
  float wheel = 0.0f;  // notches, positive away from the user

  // The input system's pointer as it stands (window units). A press that losing the focus let go
  // of ends held with no release, so the control under it is not clicked.
  static PointerFrame FromInput();
};

// One frame of the navigation keys (what went down this frame, and the submit keys' releases).
struct NavFrame {
  vec2 move{0.0f};  // an arrow or the pad: x right, y down (screen directions)
  int tab = 0;      // +1 Tab, -1 Shift+Tab
  bool submitDown = false;
  bool submitUp = false;
  bool letGo = false;  // the submit keys went up only because the window lost the focus
  bool back = false;
  bool used = false;  // a navigation key went down (the ring shows from then on)

  // From the current input system's keys (nothing without one).
  static NavFrame FromKeys();
  // The same with the actions taken away (an advert over the screens took them); `used` stays.
  NavFrame Spent() const {
    NavFrame spent;
    spent.used = used;
    spent.submitUp = submitUp;  // a key pressed before the advert came may still be let go
    spent.letGo = letGo;
    return spent;
  }
};

class UiSystem : public FrameSystem, public RenderPass {
 public:
  // After the input system's BeginFrame, before any game code of the frame.
  static constexpr int kSystemOrder = 10;

  // Draws in `render`'s canvas pass when given; its viewport is the screen size.
  explicit UiSystem(RenderSystem* render = nullptr);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The screen in pixels when there is no render system (headless runs, tests).
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }
  glm::ivec2 ScreenSize() const;

  void SetPointerSource(std::function<PointerFrame()> source) { source_ = std::move(source); }
  // Called when the UI takes a press (the adapter claims the pointer from the input system).
  void SetClaimHandler(std::function<void()> claim) { claim_ = std::move(claim); }

  void SetNavigationSource(std::function<NavFrame()> source) { navSource_ = std::move(source); }

  void HandlePointer(vec2 position, bool down, bool up, bool held);
  // Applies one frame of navigation keys; lays out first. Returns whether a submit key pressed a
  // control (then this frame's pointer press is that key's, not a press at the pointer).
  bool HandleNavigation(const NavFrame& keys);
  // The focused control (validated at the last layout), or null.
  Selectable* Focused() const;
  // Puts the focus on a control of the layer that takes input (another is refused: false).
  bool SetFocus(Selectable& control);
  bool FocusRingShown() const { return ringShown_; }
  // The back key found no cancel control this frame: the game may go back its own way.
  bool BackUnhandled() const { return backUnhandled_; }
  static bool BackUnhandledThisFrame();
  // Where a control's focus ring goes (pixels, y down): its focus frame's rectangle, or its own.
  static Rect FocusRect(const Selectable& control);
  // The corner radius (across, down), in screen pixels, of the control's shape drawn over `target`
  // (its focus rectangle): its picture's, as the image stretches it; 0 for square corners.
  static vec2 FocusRadius(const Selectable& control, const Rect& target);
  void HandleWheel(vec2 position, float notches);

  bool PressTaken() const { return pressTaken_; }
  bool PointerCaptured() const { return captured_; }
  // PressTaken of the current runtime's UI system; false when there is none.
  static bool PressTakenThisFrame();

  // The object whose node catches a press at `position` (pixels), or null.
  SceneObject* HitTest(vec2 position);
  // Lays out every live canvas now (also done before each pointer frame and each draw).
  void Layout();

  void BeginFrame() override;
  void Draw(RenderContext& context) override;
  // Draws ahead the texts of a scene that waits to be switched to, so that its first frames (and
  // its screens when they open) find them drawn: every label of its canvases, shown or hidden, at
  // the size and wrap width its layout gives it on this screen, kTextsAheadPerFrame a frame.
  void PrepareAhead(Scene& waiting) override;
  static constexpr int kTextsAheadPerFrame = 4;

 private:
  struct Node {
    SceneObject* object;
    Rect screen;  // pixels, y down
    Rect clip;    // pixels
    Canvas* canvas;
    vec2 scale;  // the scale it is drawn at, and its size in pixels before it (see UiPlace)
    vec2 size;
  };
  struct Affine {  // canvas units of the layout -> canvas units on screen
    vec2 scale{1.0f};
    vec2 offset{0.0f};
    vec2 Apply(vec2 p) const { return p * scale + offset; }
  };

  // Where an object goes: its rectangle in its parent's units, the mapping its children are laid
  // out with, and its place on the canvas and on the screen.
  struct Placed {
    Rect local;
    Affine toCanvas;
    Rect onCanvas;
    Rect screen;
  };
  Placed Place(const SceneObject& object, const Rect& parent, const Affine& toCanvas, float canvasScale,
               bool root) const;
  void Visit(SceneObject& object, const Rect& parent, const Affine& toCanvas, const Rect& clip,
             Canvas& canvas, bool root);
  // PrepareAhead's walk: every label below `object`, active or not.
  void GatherTexts(const SceneObject& object, const Rect& parent, const Affine& toCanvas, float canvasScale,
                   bool root);
  const Node* Hit(vec2 position) const;
  void Click(Selectable& control);
  // Focus (UiFocus.cpp).
  void UpdateFocus();
  bool InScope(const Selectable& control) const;
  Selectable* Candidate(const Node& node) const;
  Selectable* FirstInScope(bool primaryOnly) const;
  Selectable* Next(const Selectable& from, int step) const;
  Selectable* Toward(const Selectable& from, vec2 direction) const;
  Selectable* CancelControl() const;
  void Focus(Selectable* control);
  void KeepInView();
  void DrawFocusRing(RenderContext& context);

  RenderSystem* render_;
  glm::ivec2 screen_{540, 960};
  std::function<PointerFrame()> source_;
  std::function<void()> claim_;
  std::vector<Node> nodes_;
  std::vector<Canvas*> canvasOrder_;  // Layout's, kept so that laying out allocates nothing

  Ref<Selectable> pressed_;
  Ref<ScrollList> dragList_;
  float dragScale_ = 1.0f;
  vec2 pressAt_{0.0f};
  vec2 lastAt_{0.0f};
  bool dragging_ = false;
  bool pressTaken_ = false;
  bool captured_ = false;

  std::function<NavFrame()> navSource_;
  std::size_t scopeBegin_ = 0;  // the first node of the layer that takes input
  Ref<SceneObject> scopeRoot_;
  Ref<Selectable> focused_;
  Ref<Selectable> keyPressed_;  // pressed by a submit key, acting when the key is let go
  bool ringShown_ = false;
  bool backUnhandled_ = false;
  bool clicked_ = false;  // a control acted this frame
  MaterialPtr ringMaterial_;

  struct TextAhead {
    Ref<Label> label;
    Rect screen;  // at the size laid out, unscaled
    float canvasScale;
  };
  const Scene* preparing_ = nullptr;  // the waiting scene whose labels textsAhead_ holds
  std::vector<TextAhead> textsAhead_;
  std::size_t textsDone_ = 0;
};

}  // namespace engine
