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

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;
class ScrollList;

// One frame of the primary pointer, in window pixels (y down).
struct PointerFrame {
  vec2 position{0.0f};
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  bool held = false;
  float wheel = 0.0f;  // notches, positive away from the user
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

  void HandlePointer(vec2 position, bool down, bool up, bool held);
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

 private:
  struct Node {
    SceneObject* object;
    Rect screen;  // pixels, y down
    Rect clip;    // pixels
    Canvas* canvas;
  };
  struct Affine {  // canvas units of the layout -> canvas units on screen
    vec2 scale{1.0f};
    vec2 offset{0.0f};
    vec2 Apply(vec2 p) const { return p * scale + offset; }
  };

  void Visit(SceneObject& object, const Rect& parent, const Affine& toCanvas, const Rect& clip,
             Canvas& canvas, bool root);
  const Node* Hit(vec2 position) const;
  void Click(Selectable& control);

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
};

}  // namespace engine
