/*
 * Flattens the live canvases into a list of nodes in drawing order, then draws and hit-tests from
 * that list. Layout refills it, parents before children, and the pointer, wheel and draw paths
 * call it first, because nodes hold raw pointers and positions that go stale once objects move or
 * go away. A frame handles the navigation keys, then the pointer, then the wheel; a click runs a
 * listener that may change the screens, so layout and focus are refreshed after it. What a press
 * began is kept between frames in Ref handles, tested for null at each use.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
// A press that moves this far (canvas units) inside a scroll list becomes a drag of the list.
constexpr float kDragThreshold = 16.0f;

// Asks Enabled() rather than IsInteractable(), so an enabled control that cannot be used just now
// still stops a press from reaching what lies beneath it.
bool CatchesPresses(const SceneObject& object) {
  if (auto* control = object.Get<Selectable>(); control && control->Enabled()) return true;
  if (auto* list = object.Get<ScrollList>(); list && list->Enabled()) return true;
  auto* graphic = object.Get<Graphic>();
  return graphic && graphic->Enabled() && graphic->raycastTarget;
}
}  // namespace

UiSystem::UiSystem(RenderSystem* render) : render_(render) {
  if (render_) render_->AddPass(*this, RenderSystem::kCanvasPass);
}

UiSystem::~UiSystem() {
  // The render system was handed a reference to this object, so it must be told before the object
  // goes; it therefore has to outlive this system.
  if (render_) render_->RemovePass(*this);
}

glm::ivec2 UiSystem::ScreenSize() const {
  return render_ ? render_->ViewportSize() : screen_;
}

bool UiSystem::PressTakenThisFrame() {
  if (!Runtime::Exists()) return false;
  const UiSystem* ui = Runtime::Current().GetSystem<UiSystem>();
  return ui && ui->PressTaken();
}

void UiSystem::Layout() {
  nodes_.clear();
  vec2 screen(ScreenSize());
  const std::vector<Canvas*>& live = LiveCanvases().Items();
  canvasOrder_.assign(live.begin(), live.end());
  // By sort order, equal ones in creation order; an insertion sort, since std::stable_sort takes a
  // buffer from the heap and there are only a few canvases.
  for (std::size_t i = 1; i < canvasOrder_.size(); ++i) {
    // The strict comparison stops at an equal neighbour, which is what keeps ties in the order of
    // the live list.
    for (std::size_t j = i; j > 0 && canvasOrder_[j]->sortOrder < canvasOrder_[j - 1]->sortOrder; --j) {
      std::swap(canvasOrder_[j], canvasOrder_[j - 1]);
    }
  }
  for (Canvas* canvas : canvasOrder_) {
    SceneObject& root = canvas->Owner();
    if (!canvas->IsActiveAndEnabled()) continue;
    if (root.Parent() && root.Parent()->GetInParent<Canvas>()) continue;  // drawn with the outer canvas
    canvas->scale_ = canvas->ScaleFor(screen);
    // The canvas size is in its own units: a 1080 x 1920 screen at scale 2 lays out as 540 x 960.
    canvas->size_ = screen / canvas->scale_;
    Visit(root, Rect{vec2(0.0f), canvas->size_}, Affine{}, Rect{vec2(0.0f), screen}, *canvas, true);
  }
  // The layer that takes input begins at the last thing that catches a press anywhere on the screen.
  scopeBegin_ = 0;
  // Searched from the end, so the topmost full-screen catcher wins. Its visible part counts, after
  // clipping, with half a pixel of slack for rounding at each side. When nothing covers the screen
  // the scope stays at 0 and takes in the whole list.
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Rect shown = nodes_[i].screen.Intersect(nodes_[i].clip);
    if (CatchesPresses(*nodes_[i].object) && shown.position.x <= 0.5f && shown.position.y <= 0.5f &&
        shown.Max().x >= screen.x - 0.5f && shown.Max().y >= screen.y - 0.5f) {
      scopeBegin_ = i;
      break;
    }
  }
}

UiSystem::Placed UiSystem::Place(const SceneObject& object, const Rect& parent, const Affine& toCanvas,
                                 float canvasScale, bool root) const {
  const UiRect* rect = object.Get<UiRect>();
  Placed placed;
  // A canvas root takes the rectangle it is given whole; its own UiRect and local scale are
  // ignored.
  placed.local = (!root && rect) ? rect->Place(parent) : parent;
  placed.toCanvas = toCanvas;
  vec2 scale(object.transform.LocalScale());
  if (!root && scale != vec2(1.0f)) {
    // Scaled about the pivot, children with it.
    vec2 pivot = placed.local.position + placed.local.size * (rect ? rect->pivot : vec2(0.5f));
    placed.toCanvas.scale = toCanvas.scale * scale;
    // A point p must land where the parent mapping puts pivot + (p - pivot) * scale, which leaves
    // pivot * (1 - scale) as the constant part. With an identity parent, pivot 50 and scale 2 the
    // offset is -50: 50 stays at 50, while 0 goes to -50 and 100 to 150.
    placed.toCanvas.offset = toCanvas.Apply(pivot * (vec2(1.0f) - scale));
  }
  // A negative scale swaps the two corners, so they are put in order again to keep the size from
  // going negative.
  vec2 a = placed.toCanvas.Apply(placed.local.Min()), b = placed.toCanvas.Apply(placed.local.Max());
  placed.onCanvas = Rect{glm::min(a, b), glm::abs(b - a)};
  const float k = canvasScale;
  const auto height = static_cast<float>(ScreenSize().y);
  // Flips y up to y down, so the box's top edge gives the pixel y: on a screen 1920 high at k = 2,
  // a box reaching up to 300 starts at 1920 - 600 = 1320.
  placed.screen = Rect{vec2(placed.onCanvas.position.x * k, height - placed.onCanvas.Max().y * k),
                       placed.onCanvas.size * k};
  return placed;
}

void UiSystem::Visit(SceneObject& object, const Rect& parent, const Affine& toCanvas, const Rect& clip,
                     Canvas& canvas, bool root) {
  // An inactive object drops out with its whole subtree; their UiRects keep the rectangles of the
  // last layout that reached them.
  if (!object.ActiveSelf()) return;
  const Placed placed = Place(object, parent, toCanvas, canvas.scale_, root);
  if (UiRect* rect = object.Get<UiRect>()) {
    rect->laidOut_ = placed.onCanvas;
    rect->screen_ = placed.screen;
  }
  // Added before its children, so they draw over it and are hit first.
  nodes_.push_back({&object, placed.screen, clip, &canvas, glm::abs(placed.toCanvas.scale),
                    placed.local.size * canvas.scale_});
  // The list's own node keeps the outer clip; only what is below it is cut to its rectangle, and
  // nested lists narrow the clip further.
  Rect childClip = clip;
  if (auto* list = object.Get<ScrollList>(); list && list->IsActiveAndEnabled())
    childClip = clip.Intersect(placed.screen);
  for (SceneObject* child : object.Children()) Visit(*child, placed.local, placed.toCanvas, childClip, canvas, false);
}

const UiSystem::Node* UiSystem::Hit(vec2 position) const {
  // Backwards through drawing order, so the topmost comes first. Nodes under the point that catch
  // nothing are looked through.
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node) {
    if (!node->clip.Contains(position) || !node->screen.Contains(position)) continue;
    if (CatchesPresses(*node->object)) return &*node;
  }
  return nullptr;
}

SceneObject* UiSystem::HitTest(vec2 position) {
  Layout();
  const Node* node = Hit(position);
  return node ? node->object : nullptr;
}

namespace {
// The control and the scroll list a press on `object` belongs to: the nearest ones at or above it
// within its canvas.
template <class T>
T* Above(SceneObject* object, const SceneObject& stop) {
  // The component is looked for before the stop test, so one on the canvas object itself still
  // counts.
  for (SceneObject* at = object; at; at = at->Parent()) {
    if (auto* found = at->Get<T>(); found && found->Enabled()) return found;
    if (at == &stop) break;
  }
  return nullptr;
}
}  // namespace

// Press, hold and release are handled in that order within one call, so a press and release that
// arrive in the same frame still make a click.
void UiSystem::HandlePointer(vec2 position, bool down, bool up, bool held) {
  Layout();
  if (down) {
    // A new press abandons an unfinished one without clicking its control.
    if (Selectable* old = pressed_.Get()) old->pressed_ = false;
    pressed_.Reset();
    dragList_.Reset();
    dragging_ = false;
    pressTaken_ = captured_ = false;
    if (const Node* hit = Hit(position)) {
      const SceneObject& stop = hit->canvas->Owner();
      Selectable* control = Above<Selectable>(hit->object, stop);
      ScrollList* list = Above<ScrollList>(hit->object, stop);
      auto* graphic = hit->object->Get<Graphic>();
      // The control is left out here: one that is not interactable does not take the press by
      // itself, though a list above it or a raycast target still does.
      bool taken = list || (graphic && graphic->Enabled() && graphic->raycastTarget);
      if (control && control->IsInteractable() && control->actOnPress) {
        // Acts at once and leaves pressed_ empty, so the release that follows cannot click it a
        // second time.
        Click(*control);
        taken = false;  // the press goes on to the game
        list = nullptr;
      } else if (control && control->IsInteractable()) {
        // A control shown too lately for this press takes it from the game and does nothing.
        if (control->IsArmed()) {
          control->pressed_ = true;
          pressed_ = control;
        }
        taken = true;
      }
      // Kept even when a control is pressed as well, so that the movement can still turn the press
      // into a drag.
      dragList_ = list;
      dragScale_ = hit->canvas->Scale();
      pressAt_ = lastAt_ = position;
      pressTaken_ = captured_ = taken;
      if (taken && claim_) claim_();
    }
  }
  if (held) {
    if (ScrollList* list = dragList_.Get()) {
      // The threshold is in canvas units and the positions in pixels: at scale 2 the pointer must
      // move more than 32 pixels.
      if (!dragging_ && glm::length(position - pressAt_) > kDragThreshold * dragScale_) {
        dragging_ = true;
        lastAt_ = pressAt_;  // the content follows the finger from where it went down
        // Letting go of the control here is what cancels its click, since the release acts only on
        // pressed_.
        if (Selectable* control = pressed_.Get()) control->pressed_ = false;
        pressed_.Reset();
      }
      if (dragging_) {
        vec2 moved = position - lastAt_;
        // Pixels run down and canvas units up, hence the sign; at scale 2, a move 20 pixels down
        // scrolls by -10 units.
        list->ScrollBy(vec2(moved.x, -moved.y) / dragScale_);
      }
      lastAt_ = position;
    }
  }
  // Neither up nor held means the press was lost without a release: the state is cleared the same
  // way, but nothing is clicked.
  if (up || !held) {
    if (Selectable* control = pressed_.Get()) {
      control->pressed_ = false;
      pressed_.Reset();
      if (up) {
        Layout();  // a drag may have moved things
        const Node* hit = Hit(position);
        // Compared through Above, so letting go over a label inside the button still counts as the
        // button.
        if (hit && Above<Selectable>(hit->object, hit->canvas->Owner()) == control &&
            control->IsInteractable()) {
          Click(*control);
        }
      }
    }
    dragList_.Reset();
    dragging_ = false;
    // pressTaken_ is left set until the next BeginFrame, so a press that also ended this frame
    // still reads as taken.
    captured_ = false;
  }
}

void UiSystem::HandleWheel(vec2 position, float notches) {
  Layout();
  const Node* hit = Hit(position);
  if (!hit) return;
  if (ScrollList* list = Above<ScrollList>(hit->object, hit->canvas->Owner())) list->Wheel(notches);
}

PointerFrame PointerFrame::FromInput() {
  const PointerState raw = Input::RawPointer();
  PointerFrame frame;
  frame.position = raw.position;
  frame.down = raw.down;
  frame.up = raw.up && !raw.letGo;
  frame.held = raw.held;
  return frame;
}

void UiSystem::Click(Selectable& control) {
  // Set before the listener runs, so the focus is refreshed even when the listener fails. Other
  // exceptions than a missing reference pass through to the caller.
  clicked_ = true;
  try {
    control.OnClick();
  } catch (const MissingReference& error) {
    Log::Error("UI: a listener of '" + control.Owner().Name() +
               "' used a missing reference: " + error.what());
  }
}

void UiSystem::BeginFrame() {
  // Both flags are cleared before the keys are handled, because a submit key may already click a
  // control.
  pressTaken_ = false;
  clicked_ = false;
  // Keys go before the pointer: their result decides whether this frame's pointer press counts.
  const NavFrame keys = navSource_ ? navSource_() : NavFrame::FromKeys();
  const bool keyPress = HandleNavigation(keys);
  if (!source_) return;
  PointerFrame frame = source_();
  if (keyPress) {
    // Enter's and gamepad A's own pointer press: the key has pressed the focused control.
    frame.down = false;
  } else if (frame.down && !keys.submitDown) {
    ringShown_ = false;  // a pointer player: no ring until the next navigation key
  }
  HandlePointer(frame.position, frame.down, frame.up, frame.held);
  if (frame.wheel != 0.0f) HandleWheel(frame.position, frame.wheel);
  if (clicked_) {
    // A click may have opened or closed a screen: the focus moves with it before anyone reads it.
    Layout();
    UpdateFocus();
  }
}

void UiSystem::Draw(RenderContext& context) {
  Layout();
  if (nodes_.empty()) return;
  // The world's depth must not hide the interface.
  context.ClearDepth();
  context.SetPixelView();
  for (const Node& node : nodes_) {
    auto* graphic = node.object->Get<Graphic>();
    if (!graphic || !graphic->IsActiveAndEnabled()) continue;
    auto* control = node.object->Get<Selectable>();
    // The state tint comes from a control on the same object; a graphic on a child object is drawn
    // untinted.
    vec4 tint = control && control->Enabled() ? control->StateTint() : vec4(1.0f);
    graphic->DrawInto(context, UiPlace{node.screen, node.clip, node.canvas->Scale(), node.scale, node.size}, tint);
  }
  // Drawn last so that no graphic covers the ring.
  DrawFocusRing(context);
}

void UiSystem::GatherTexts(const SceneObject& object, const Rect& parent, const Affine& toCanvas,
                           float canvasScale, bool root) {
  const Placed placed = Place(object, parent, toCanvas, canvasScale, root);
  // Active state is not tested, unlike in Visit, so labels of closed screens are gathered too.
  // They are held by Ref because a label may be gone before its turn comes.
  if (Label* label = object.Get<Label>())
    textsAhead_.push_back({Ref<Label>(label), Rect{placed.screen.position, placed.local.size * canvasScale}, canvasScale});
  for (const SceneObject* child : object.Children())
    GatherTexts(*child, placed.local, placed.toCanvas, canvasScale, false);
}

void UiSystem::PrepareAhead(Scene& waiting) {
  if (!render_) return;  // nothing is drawn
  // The labels are gathered once per waiting scene; later calls with the same scene carry on from
  // textsDone_.
  if (&waiting != preparing_) {
    preparing_ = &waiting;
    textsAhead_.clear();
    textsDone_ = 0;
    const vec2 screen(ScreenSize());
    for (const std::unique_ptr<SceneObject>& object : waiting.Objects()) {
      const Canvas* canvas = object->Get<Canvas>();
      // Nested canvases are skipped because the walk from the outer one reaches their labels.
      if (!canvas || (object->Parent() && object->Parent()->GetInParent<Canvas>())) continue;
      const float scale = canvas->ScaleFor(screen);
      GatherTexts(*object, Rect{vec2(0.0f), screen / scale}, Affine{}, scale, true);
    }
  }
  // Labels that are gone or empty move textsDone_ on without using up the frame's share: of 10
  // labels with 3 empty, 4 are drawn in the first call and 3 in the second.
  for (int drawn = 0; drawn < kTextsAheadPerFrame && textsDone_ < textsAhead_.size(); ++textsDone_) {
    const TextAhead& ahead = textsAhead_[textsDone_];
    Label* label = ahead.label.Get();
    if (!label || label->text.empty()) continue;
    label->RefreshFor(ahead.screen, ahead.canvasScale);
    ++drawn;
  }
}

}  // namespace engine
