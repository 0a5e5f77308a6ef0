/*
 * Builds interface pieces on the engine's scene objects and holds the small components that make
 * them respond. The ui functions create a child object, place it with a UiRect, add images, labels
 * or controls, and hand back a reference, so larger pieces nest the smaller ones. Bindings sit on
 * the same object as their Button or Toggle, subscribe to its event in OnCreate, and read their
 * target when the event fires. That late read lets OnClick, OnChange and ShowOnClick add a binding
 * first and fill in its fields afterwards. Two other components work per frame: one fits a canvas
 * to the screen's proportions, the other animates a button's scale.
 */
#include "game/scenes/UiKit.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/core/SoundManager.h"
#include "game/core/Strings.h"
#include "game/screens/Coins.h"
#include "game/screens/TextKey.h"

namespace spinward {
namespace {

// Calls `method` on `target`, or says which binding lost its target.
void CallBound(const engine::Component& binding, const engine::Ref<engine::Component>& target,
               const std::string& method) {
  // Tested on every event, not once at setup, so a target that disappears later costs a log line
  // per press instead of a call through an empty reference.
  if (!target) {
    engine::Log::Warning(std::string(binding.KindName()) + " on '" + binding.Owner().Name() +
                         "': its target is gone; '" + method + "' is not called");
    return;
  }
  target->CallMethod(method);
}

// The control a binding listens to, on the binding's own object; null (and a warning) without one.
template <class Control>
Control* ControlOf(const engine::Component& binding) {
  auto* control = binding.Owner().Get<Control>();
  if (!control) {
    // The missing control's name comes from a temporary default-built Control, so any type used
    // here must be default-constructible.
    engine::Log::Warning(std::string(binding.KindName()) + " on '" + binding.Owner().Name() + "': no " +
                         std::string(Control().KindName()) + " on this object");
  }
  return control;
}

// A rounded box in the proportions of `size` (so the corners stay round when stretched over it),
// its corner radius a share of the short side.
engine::SpritePtr Rounded(engine::vec2 size, float radiusShare) {
  // One sprite pixel covers four canvas units, with a floor of 8 pixels a side. A 340 by 150
  // button at share 0.5 becomes 85 by 37 pixels with radius 18.5, which makes its short ends full
  // half-circles.
  constexpr float kPixelsPerUnit = 0.25f;
  const int width = std::max(8, static_cast<int>(size.x * kPixelsPerUnit));
  const int height = std::max(8, static_cast<int>(size.y * kPixelsPerUnit));
  return engine::sprites::RoundedRect(width, height,
                                      static_cast<float>(std::min(width, height)) * radiusShare);
}

void ClickSound() {
  // Without a SoundManager instance the click is simply silent.
  if (auto sounds = SoundManager::Instance()) sounds->ClickSound();
}

}  // namespace

void ClickBinding::OnCreate() {
  auto* button = ControlOf<engine::Button>(*this);
  if (!button) return;
  // The callback holds a Ref rather than a bare this, and tests it first, because the button's
  // event can still fire after this binding is gone.
  engine::Ref<ClickBinding> self(this);
  button->onClick.Subscribe([self] {
    if (!self) return;
    CallBound(*self, self->target, self->method);
    if (self->clickSound) ClickSound();
  });
}

void ToggleBinding::OnCreate() {
  auto* toggle = ControlOf<engine::Toggle>(*this);
  if (!toggle) return;
  engine::Ref<ToggleBinding> self(this);
  // The new value is dropped: the bound method takes no argument and has to read the toggle's
  // state itself.
  toggle->onValueChanged.Subscribe([self](bool) {
    if (self) CallBound(*self, self->target, self->method);
  });
}

void ActivateBinding::OnCreate() {
  auto* button = ControlOf<engine::Button>(*this);
  if (!button) return;
  engine::Ref<ActivateBinding> self(this);
  button->onClick.Subscribe([self] {
    // Unlike the other two bindings, a lost target is passed over without a warning, and without
    // the click sound.
    if (!self || !self->target) return;
    self->target->SetActive(self->active);
    ClickSound();
  });
}

// Runs every frame, so a resized window or turned screen is picked up without any event. The
// choice is one end or the other, never a blend, and equal proportions give 0.
void FitCanvas::OnUpdate() {
  auto* canvas = Owner().Get<engine::Canvas>();
  if (!canvas) return;
  const engine::vec2 screen = canvas->Size() * canvas->Scale();
  // Guards the division below while the canvas has no height yet.
  if (screen.y <= 0.0f) return;
  const engine::vec2 reference = canvas->referenceResolution;
  canvas->matchWidthOrHeight = screen.x / screen.y > reference.x / reference.y ? 1.0f : 0.0f;
}

void PressBounce::OnUpdate() {
  const auto* button = Owner().Get<engine::Button>();
  const bool pressed = button && button->IsPressed();
  // On the frame of release the scale jumps to kReleaseScale, and the easing below then brings it
  // back to 1.
  if (wasPressed_ && !pressed) scale_ = kReleaseScale;
  wasPressed_ = pressed;
  const float goal = pressed ? kHeldScale : 1.0f;
  // Closes a share of the remaining gap per frame: at 60 frames a second 18/60 = 0.3 of it. The
  // cap at 1 makes a frame longer than 1/18 s land on the goal instead of overshooting. Unscaled
  // time keeps buttons moving while game time is slowed or stopped.
  scale_ += (goal - scale_) * std::min(1.0f, 18.0f * engine::Time::UnscaledDeltaTime());
  Owner().transform.SetLocalScale(engine::vec3(scale_, scale_, 1.0f));
}

// A button hidden in mid-press must come back at rest. Clearing wasPressed_ as well keeps the
// first update after re-enabling from seeing a release that belongs to the earlier press.
void PressBounce::OnDisable() {
  scale_ = 1.0f;
  wasPressed_ = false;
  Owner().transform.SetLocalScale(engine::vec3(1.0f));
}

namespace ui {

engine::SceneObject& Node(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position,
                          vec2 size) {
  engine::SceneObject& object = parent.AddChild(std::move(name));
  // Both anchors are the same point, so the object keeps its given size whatever the parent's
  // size; Stretch is the variant that follows the parent.
  object.Add<engine::UiRect>().SetAnchors(anchor, anchor).SetPlacement(position, size);
  return object;
}

engine::SceneObject& Stretch(engine::SceneObject& parent, std::string name) {
  engine::SceneObject& object = parent.AddChild(std::move(name));
  object.Add<engine::UiRect>().Fill();
  return object;
}

engine::SceneObject& Panel(engine::SceneObject& parent, std::string name, vec4 color) {
  engine::SceneObject& object = Stretch(parent, std::move(name));
  // A fully transparent colour adds no Image at all, so such a panel has no backdrop to catch
  // presses.
  if (color.a > 0.0f) {
    auto& back = object.Add<engine::Image>();
    back.sprite = engine::sprites::Solid();
    back.color = color;
    back.raycastTarget = true;
  }
  return object;
}

engine::Image& Card(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position, vec2 size,
                    vec4 color) {
  return Picture(parent, std::move(name), Rounded(size, 0.12f), anchor, position, size, color);
}

engine::Image& Picture(engine::SceneObject& parent, std::string name, engine::SpritePtr sprite, vec2 anchor,
                       vec2 position, vec2 size, vec4 color) {
  auto& image = Node(parent, std::move(name), anchor, position, size).Add<engine::Image>();
  image.sprite = std::move(sprite);
  image.color = color;
  return image;
}

engine::Label& Text(engine::SceneObject& parent, std::string name, std::string text, float fontSize,
                    vec2 anchor, vec2 position, vec2 size, vec4 color) {
  auto& label =
      Node(parent, std::move(name), anchor, position, size).Add<engine::Label>(std::move(text), fontSize);
  label.color = color;
  return label;
}

// Sets the words at once and also leaves the key on the label's object in a TextKey, as a copy of
// its own. It adds a component on each call, so use it once per label.
engine::Label& Localize(engine::Label& label, Key key) {
  label.text = strings::Get(key.key);
  label.Owner().Add<TextKey>().key = std::string(key.key);
  return label;
}

engine::Label& Text(engine::SceneObject& parent, std::string name, Key text, float fontSize, vec2 anchor,
                    vec2 position, vec2 size, vec4 color) {
  return Localize(Text(parent, std::move(name), std::string(), fontSize, anchor, position, size, color),
                  text);
}

engine::Button& MakeButton(engine::SceneObject& parent, std::string name, Key caption, vec2 anchor,
                           vec2 position, vec2 size, vec4 color) {
  // The single space is deliberate: an empty caption would create no "Label" child, and the lookup
  // below would find nothing to localize.
  engine::Button& button =
      MakeButton(parent, std::move(name), std::string(" "), anchor, position, size, color);
  if (auto* label = button.Owner().FindChild("Label")) Localize(*label->Get<engine::Label>(), caption);
  return button;
}

engine::Button& MakeButton(engine::SceneObject& parent, std::string name, std::string caption, vec2 anchor,
                           vec2 position, vec2 size, vec4 color) {
  // Raises each axis to at least kTouch. This comes before the node and the sprite are made, so
  // the press area and the rounded shape both use the enlarged size.
  size = glm::max(size, vec2(kTouch));
  engine::SceneObject& object = Node(parent, std::move(name), anchor, position, size);
  auto& back = object.Add<engine::Image>();
  back.sprite = Rounded(size, 0.5f);
  back.color = color;
  auto& button = object.Add<engine::Button>();
  object.Add<PressBounce>();
  if (!caption.empty()) {
    // The caption shrinks with low buttons: at a height of 100 the font is at most 45, and
    // kTextSize caps it on taller ones.
    const float fontSize = std::min(kTextSize, size.y * 0.45f);
    auto& label =
        Text(object, "Label", std::move(caption), fontSize, kCenter, vec2(0.0f), size - vec2(24.0f, 8.0f));
    label.wrap = false;
  }
  return button;
}

engine::Toggle& MakeSwitch(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position) {
  const vec2 size(200.0f, kTouch);
  engine::SceneObject& object = Node(parent, std::move(name), anchor, position, size);
  auto& track = object.Add<engine::Image>();
  track.sprite = engine::sprites::RoundedRect(128, 64, 32.0f);
  track.color = kGood;
  auto& toggle = object.Add<engine::Toggle>();
  // On: the knob at the right over the green track. Off: a grey cover with the knob at the left.
  auto& off =
      Picture(object, "Off", engine::sprites::RoundedRect(128, 64, 32.0f), kCenter, vec2(0.0f), size, kQuiet);
  // The knobs mirror each other on the 200-unit track: centres 60 from either end and 96 wide,
  // which leaves 12 units outside each.
  Picture(off.Owner(), "Knob", engine::sprites::Circle(96), vec2(0.0f, 0.5f), vec2(60.0f, 0.0f), vec2(96.0f),
          kPaper);
  off.Owner().SetActive(false);
  auto& knob = Picture(object, "On", engine::sprites::Circle(96), vec2(1.0f, 0.5f), vec2(-60.0f, 0.0f),
                       vec2(96.0f), kPaper);
  toggle.graphic = knob;
  return toggle;
}

std::vector<engine::Ref<engine::Toggle>> KeySlots(engine::SceneObject& parent, std::string name, int count,
                                                  vec2 anchor, vec2 position, float slot) {
  const float gap = slot * 0.25f;
  // Gaps lie only between slots. Three slots of 100 give a gap of 25 and a width of 350, with
  // centres at -125, 0 and 125 from the row's middle.
  const float width = static_cast<float>(count) * slot + static_cast<float>(count - 1) * gap;
  engine::SceneObject& row = Node(parent, std::move(name), anchor, position, vec2(width, slot));
  std::vector<engine::Ref<engine::Toggle>> slots;
  for (int i = 0; i < count; ++i) {
    const float x = -width * 0.5f + slot * 0.5f + static_cast<float>(i) * (slot + gap);
    // The empty slot is a dim key; the held key lies over it in gold.
    auto& empty = Picture(row, "Key " + std::to_string(i + 1), engine::sprites::Key(), kCenter, vec2(x, 0.0f),
                          vec2(slot), vec4(0.0f, 0.0f, 0.0f, 0.35f));
    auto& toggle = empty.Owner().Add<engine::Toggle>();
    toggle.interactable = false;
    toggle.disabledTint = vec4(1.0f);  // a display: no greying
    auto& held = Picture(empty.Owner(), "Held", engine::sprites::Key(), kCenter, vec2(0.0f), vec2(slot));
    toggle.graphic = held;
    // Set after the graphic is assigned, so the slot starts out empty, and without notifying
    // listeners.
    toggle.SetIsOnWithoutNotify(false);
    slots.emplace_back(toggle);
  }
  return slots;
}

Coins& CoinCounter(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position,
                   float fontSize) {
  // Everything scales from the font size. At 50 the icon is 60 and the row 300 by 60; the icon
  // covers 0 to 60 and the label 72 to 288. Left alignment keeps the number beside the icon as
  // digits are added.
  const float icon = fontSize * 1.2f;
  engine::SceneObject& object = Node(parent, std::move(name), anchor, position, vec2(icon * 5.0f, icon));
  Picture(object, "Icon", engine::sprites::Coin(), vec2(0.0f, 0.5f), vec2(icon * 0.5f, 0.0f), vec2(icon));
  auto& label = Text(object, "Amount", "0", fontSize, vec2(0.0f, 0.5f), vec2(icon * 3.0f, 0.0f),
                     vec2(icon * 3.6f, icon), kGold);
  label.alignment = engine::TextAlign::Left;
  label.wrap = false;
  auto& coins = object.Add<Coins>();
  coins.coinsText = label;
  return coins;
}

// The method is bound by name, so renaming it on the target means changing the string passed here
// too. The returned binding lets the caller adjust it, for instance its clickSound.
ClickBinding& OnClick(engine::Button& button, engine::Component& target, std::string method) {
  auto& binding = button.Owner().Add<ClickBinding>();
  binding.target = engine::Ref<engine::Component>(&target);
  binding.method = std::move(method);
  return binding;
}

ToggleBinding& OnChange(engine::Toggle& toggle, engine::Component& target, std::string method) {
  auto& binding = toggle.Owner().Add<ToggleBinding>();
  binding.target = engine::Ref<engine::Component>(&target);
  binding.method = std::move(method);
  return binding;
}

ActivateBinding& ShowOnClick(engine::Button& button, engine::SceneObject& target, bool active) {
  auto& binding = button.Owner().Add<ActivateBinding>();
  binding.target = engine::Ref<engine::SceneObject>(&target);
  binding.active = active;
  return binding;
}

vec2 PressPoint(const engine::SceneObject& object) {
  const auto* rect = object.Get<engine::UiRect>();
  // An object without a UiRect yields (0, 0), which a caller cannot tell from a real point there.
  return rect ? rect->ScreenRect().Center() : vec2(0.0f);
}

}  // namespace ui
}  // namespace spinward
