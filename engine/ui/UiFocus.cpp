// The focus of the keys and the gamepad (see UiSystem.h): which controls take it, how it moves,
// what the submit and back keys press, and its ring. Every walk goes over the nodes of the last
// layout and allocates nothing.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The ring, in canvas units: its width, its gap to the control, and a dark edge on both sides so
// that it reads on light and dark screens alike. White, apart from the gold frame that marks a
// selected skin in the shop.
constexpr float kRingWidth = 8.0f;
constexpr float kRingGap = 6.0f;
constexpr float kRingEdge = 3.0f;
const vec4 kRingColor{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kRingEdgeColor{0.05f, 0.03f, 0.1f, 0.85f};

bool KeyDown(Key key, Key pad) {
  return Input::KeyDown(key) || Input::KeyDown(pad);
}

// Reading order: rows from the top (centres within a few pixels share a row), then from the left.
struct ReadingKey {
  long row;
  float x;
  std::size_t index;
  bool operator<(const ReadingKey& other) const {
    if (row != other.row) return row < other.row;
    if (x != other.x) return x < other.x;
    return index < other.index;
  }
};

ReadingKey KeyOf(const Rect& rect, std::size_t index) {
  const vec2 centre = rect.Center();
  return {std::lround(centre.y / 8.0f), centre.x, index};
}

}  // namespace

NavFrame NavFrame::FromKeys() {
  NavFrame keys;
  if (KeyDown(Key::Left, Key::PadLeft)) keys.move.x -= 1.0f;
  if (KeyDown(Key::Right, Key::PadRight)) keys.move.x += 1.0f;
  if (KeyDown(Key::Up, Key::PadUp)) keys.move.y -= 1.0f;
  if (KeyDown(Key::Down, Key::PadDown)) keys.move.y += 1.0f;
  if (Input::KeyDown(Key::Tab)) keys.tab = Input::KeyHeld(Key::Shift) ? -1 : 1;
  keys.submitDown = KeyDown(Key::Enter, Key::PadA) || Input::KeyDown(Key::Space);
  keys.submitUp = Input::KeyUp(Key::Enter) || Input::KeyUp(Key::PadA) || Input::KeyUp(Key::Space);
  keys.letGo = Input::LetGo();
  keys.back = KeyDown(Key::Escape, Key::PadB) || Input::KeyDown(Key::Backspace);
  keys.used = keys.move != vec2(0.0f) || keys.tab != 0 || keys.submitDown || keys.back;
  return keys;
}

bool UiSystem::BackUnhandledThisFrame() {
  if (!Runtime::Exists()) return false;
  const UiSystem* ui = Runtime::Current().GetSystem<UiSystem>();
  return ui && ui->BackUnhandled();
}

Rect UiSystem::FocusRect(const Selectable& control) {
  if (const UiRect* frame = control.focusFrame.Get(); frame && frame->IsActiveAndEnabled()) {
    return frame->ScreenRect();
  }
  const UiRect* rect = control.Owner().Get<UiRect>();
  return rect ? rect->ScreenRect() : Rect{};
}

vec2 UiSystem::FocusRadius(const Selectable& control, const Rect& target) {
  // The picture that gives the control (or its focus frame) its shape, stretched over `target`.
  const UiRect* frame = control.focusFrame.Get();
  const SceneObject& shaped = frame && frame->IsActiveAndEnabled() ? frame->Owner() : control.Owner();
  return PictureCornerRadius(shaped, target.size);
}

Selectable* UiSystem::Candidate(const Node& node) const {
  auto* control = node.object->Get<Selectable>();
  if (!control || !control->IsInteractable()) return nullptr;
  return FocusRect(*control).Empty() ? nullptr : control;
}

bool UiSystem::InScope(const Selectable& control) const {
  for (std::size_t i = scopeBegin_; i < nodes_.size(); ++i) {
    if (nodes_[i].object == &control.Owner()) return Candidate(nodes_[i]) == &control;
  }
  return false;
}

Selectable* UiSystem::FirstInScope(bool primaryOnly) const {
  Selectable* best = nullptr;
  ReadingKey bestKey{};
  for (std::size_t i = scopeBegin_; i < nodes_.size(); ++i) {
    Selectable* control = Candidate(nodes_[i]);
    if (!control || (primaryOnly && !control->primary)) continue;
    const ReadingKey key = KeyOf(FocusRect(*control), i);
    if (!best || key < bestKey) {
      best = control;
      bestKey = key;
    }
  }
  return best || !primaryOnly ? best : FirstInScope(false);
}

Selectable* UiSystem::Next(const Selectable& from, int step) const {
  // The nearest after `from` in reading order (before it for a step back), wrapping round.
  ReadingKey fromKey{};
  for (std::size_t i = scopeBegin_; i < nodes_.size(); ++i) {
    if (nodes_[i].object == &from.Owner()) fromKey = KeyOf(FocusRect(from), i);
  }
  Selectable *near = nullptr, *wrap = nullptr;
  ReadingKey nearKey{}, wrapKey{};
  for (std::size_t i = scopeBegin_; i < nodes_.size(); ++i) {
    Selectable* control = Candidate(nodes_[i]);
    if (!control || control == &from) continue;
    const ReadingKey key = KeyOf(FocusRect(*control), i);
    const bool ahead = step > 0 ? fromKey < key : key < fromKey;
    const bool nearer = step > 0 ? key < nearKey : nearKey < key;
    const bool further = step > 0 ? key < wrapKey : wrapKey < key;
    if (ahead && (!near || nearer)) {
      near = control;
      nearKey = key;
    }
    if (!wrap || further) {
      wrap = control;
      wrapKey = key;
    }
  }
  return near ? near : wrap;
}

Selectable* UiSystem::Toward(const Selectable& from, vec2 direction) const {
  // The nearest control whose centre lies that way, a step off the line counting double: the
  // control next in a row or a column before one across the screen.
  const vec2 d = glm::normalize(direction);
  const vec2 origin = FocusRect(from).Center();
  Selectable* best = nullptr;
  float bestScore = 0.0f;
  for (std::size_t i = scopeBegin_; i < nodes_.size(); ++i) {
    Selectable* control = Candidate(nodes_[i]);
    if (!control || control == &from) continue;
    const vec2 v = FocusRect(*control).Center() - origin;
    const float along = glm::dot(v, d);
    if (along < 1.0f) continue;
    const float across = glm::length(v - along * d);
    const float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = control;
      bestScore = score;
    }
  }
  return best;
}

Selectable* UiSystem::CancelControl() const {
  for (std::size_t i = nodes_.size(); i-- > scopeBegin_;) {
    Selectable* control = Candidate(nodes_[i]);
    if (control && control->cancel) return control;
  }
  return nullptr;
}

Selectable* UiSystem::Focused() const {
  Selectable* control = focused_.Get();
  return control && control->IsInteractable() ? control : nullptr;
}

bool UiSystem::SetFocus(Selectable& control) {
  Layout();
  UpdateFocus();
  if (!InScope(control)) return false;
  Focus(&control);
  return true;
}

void UiSystem::Focus(Selectable* control) {
  focused_ = Ref<Selectable>(control);
}

void UiSystem::KeepInView() {
  // Inside a scroll list, the list moves to show the whole focused control (while the ring shows:
  // a pointer player scrolls the list alone).
  Selectable* control = ringShown_ ? Focused() : nullptr;
  if (!control) return;
  ScrollList* list = nullptr;
  for (SceneObject* at = control->Owner().Parent(); at && !list; at = at->Parent()) {
    if (auto* found = at->Get<ScrollList>(); found && found->Enabled()) list = found;
  }
  const UiRect* rect = control->Owner().Get<UiRect>();
  const UiRect* view = list ? list->Owner().Get<UiRect>() : nullptr;
  if (!rect || !view) return;
  const Rect& shown = view->LaidOut();
  const Rect& cell = rect->LaidOut();
  vec2 delta(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    // Canvas units, y up: a cell below the view pulls the content up.
    if (cell.Min()[axis] < shown.Min()[axis]) {
      delta[axis] = shown.Min()[axis] - cell.Min()[axis];
    } else if (cell.Max()[axis] > shown.Max()[axis]) {
      delta[axis] = shown.Max()[axis] - cell.Max()[axis];
    }
  }
  if (delta == vec2(0.0f)) return;
  list->ScrollBy(delta);
  Layout();
}

void UiSystem::UpdateFocus() {
  SceneObject* root = scopeBegin_ < nodes_.size() ? nodes_[scopeBegin_].object : nullptr;
  if (Selectable* pressed = keyPressed_.Get(); pressed && !InScope(*pressed)) {
    pressed->pressed_ = false;
    keyPressed_.Reset();
  }
  if (root != scopeRoot_.Get()) {
    scopeRoot_ = Ref<SceneObject>(root);
    Focus(FirstInScope(true));
    return;
  }
  if (Selectable* focused = focused_.Get(); !focused || !InScope(*focused)) Focus(FirstInScope(true));
}

bool UiSystem::HandleNavigation(const NavFrame& keys) {
  backUnhandled_ = false;
  // A pointer player's frame costs nothing here: the focus is looked at again with the next key.
  if (!keys.used && !keys.submitUp && !ringShown_ && !keyPressed_) return false;
  Layout();
  UpdateFocus();
  const bool wasShown = ringShown_;
  if (keys.used) ringShown_ = true;
  Selectable* focus = Focused();
  // The first key only shows where the focus is; the next ones move it.
  if (focus && wasShown) {
    Selectable* to = keys.move != vec2(0.0f) ? Toward(*focus, keys.move)
                     : keys.tab != 0         ? Next(*focus, keys.tab)
                                             : nullptr;
    if (to) {
      Focus(to);
      focus = to;
    }
  }
  bool tookPress = false;
  if (keys.submitDown && focus) {
    tookPress = true;
    if (focus->actOnPress) {
      Click(*focus);  // and the key's press goes on to the game, as a tap's would
    } else {
      // A control shown too lately for this press takes it and does nothing, as with the pointer.
      if (focus->IsArmed()) {
        if (Selectable* old = keyPressed_.Get()) old->pressed_ = false;
        focus->pressed_ = true;
        keyPressed_ = Ref<Selectable>(focus);
      }
      pressTaken_ = captured_ = true;
      if (claim_) claim_();
    }
  }
  if (keys.submitUp) {
    if (Selectable* pressed = keyPressed_.Get()) {
      pressed->pressed_ = false;
      keyPressed_.Reset();
      Layout();
      UpdateFocus();
      if (!keys.letGo && pressed->IsInteractable() && InScope(*pressed)) Click(*pressed);
    }
  }
  if (keys.back) {
    if (Selectable* cancel = CancelControl()) {
      if (cancel->IsArmed()) Click(*cancel);
    } else {
      backUnhandled_ = true;
    }
  }
  if (clicked_) {
    Layout();
    UpdateFocus();
  }
  KeepInView();
  return tookPress;
}

void UiSystem::DrawFocusRing(RenderContext& context) {
  UpdateFocus();
  Selectable* focus = ringShown_ ? Focused() : nullptr;
  if (!focus) return;
  const Rect target = FocusRect(*focus);
  if (target.Empty()) return;
  const Canvas* canvas = focus->Owner().GetInParent<Canvas>();
  const float unit = canvas ? canvas->Scale() : 1.0f;
  if (!ringMaterial_) {
    ringMaterial_ = Material::Create(ShaderFamily::Unlit, "focus ring");
    ringMaterial_->transparent = true;
    ringMaterial_->doubleSided = true;
  }
  const auto height = static_cast<float>(context.ViewportSize().y);
  const glm::mat4 flip =
      glm::scale(glm::translate(glm::mat4(1.0f), vec3(0.0f, height, 0.0f)), vec3(1.0f, -1.0f, 1.0f));
  const glm::mat4 at = flip * glm::translate(glm::mat4(1.0f), vec3(target.position, 0.0f));
  // Outlines of the control's own shape, `from` to `to` pixels out from its edge: a rounded
  // button's ring is rounded as the button is, its corners grown by their distance out.
  const vec2 radius = FocusRadius(*focus, target);
  auto band = [&](float from, float to, const vec4& color) {
    if (MeshPtr mesh = RoundedBand(target.size, radius, from, to)) {
      context.Draw(*mesh, *ringMaterial_, at, color);
      context.Flush();
    }
  };
  const float gap = std::max(2.0f, std::round(kRingGap * unit));
  const float width = std::max(3.0f, std::round(kRingWidth * unit));
  const float edge = std::max(1.0f, std::round(kRingEdge * unit));
  band(gap - edge, gap, kRingEdgeColor);
  band(gap, gap + width, kRingColor);
  band(gap + width, gap + width + edge, kRingEdgeColor);
}

}  // namespace engine
