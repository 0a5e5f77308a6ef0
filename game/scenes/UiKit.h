#pragma once
// The small kit the gameplay scene's screens are built with: placed nodes, panels, labels, pictures,
// buttons, toggles, key slots and coin counters over engine/ui, in one look (colours, sizes), and
// the bindings that connect a control to a component's method by name.
//
// Units are canvas units of the gameplay canvas (reference 1080×1920, portrait): half a pixel each
// in the default 540×960 window. Every control is at least kTouch on its short side, so that a
// finger hits it.
//
// Bindings are components (ClickBinding, ToggleBinding) holding a reference and a method name, so
// they survive Instantiate: a copied template binds to the copies of its targets, where a listener
// subscribed in code would be lost with the copy (a copied event starts with nobody listening).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Button;
class Image;
class Label;
class Selectable;
class Toggle;
}  // namespace engine

namespace spinward {

class Coins;

// Calls `method` of `target` on every click of the button on this object, then plays the click
// sound when `clickSound` is set and a sound manager exists.
class ClickBinding : public engine::Component {
  ENGINE_COMPONENT(ClickBinding)
 public:
  engine::Ref<engine::Component> target;
  std::string method;
  bool clickSound = true;

 protected:
  void OnCreate() override;
};

// Calls `method` of `target` on every change of the toggle on this object.
class ToggleBinding : public engine::Component {
  ENGINE_COMPONENT(ToggleBinding)
 public:
  engine::Ref<engine::Component> target;
  std::string method;

 protected:
  void OnCreate() override;
};

// Shows or hides `target` on every click of the button on this object (opening and closing a
// screen), then plays the click sound.
class ActivateBinding : public engine::Component {
  ENGINE_COMPONENT(ActivateBinding)
 public:
  engine::Ref<engine::SceneObject> target;
  bool active = true;

 protected:
  void OnCreate() override;
};

// Makes the button on this object answer the finger: it sinks while held and springs back, a
// little past its size, when let go. Runs on unscaled time, so it answers on a paused screen too.
class PressBounce : public engine::Component {
  ENGINE_COMPONENT(PressBounce)
 public:
  static constexpr float kHeldScale = 0.9f;
  static constexpr float kReleaseScale = 1.08f;
  float Scale() const { return scale_; }

 protected:
  void OnUpdate() override;
  void OnDisable() override;

 private:
  float scale_ = 1.0f;
  bool wasPressed_ = false;
};

// Keeps the whole 1080×1920 reference column of the canvas on this object on screen: a window
// wider than the column matches the canvas to its height, a narrower one to its width. So a
// landscape window shows the portrait layout whole, centred, with the track on both sides.
class FitCanvas : public engine::Component {
  ENGINE_COMPONENT(FitCanvas)

 protected:
  void OnUpdate() override;
};

namespace ui {

using engine::vec2;
using engine::vec4;

// The look.
inline constexpr vec4 kInk{0.16f, 0.13f, 0.30f, 1.0f};     // text over light backgrounds
inline constexpr vec4 kPaper{1.0f, 1.0f, 1.0f, 1.0f};      // text over dark backgrounds
inline constexpr vec4 kShade{0.08f, 0.05f, 0.16f, 0.72f};  // full-screen panels over the track
inline constexpr vec4 kCard{0.20f, 0.16f, 0.36f, 0.94f};   // boxes on a panel
inline constexpr vec4 kAccent{1.0f, 0.55f, 0.18f, 1.0f};   // the main action
inline constexpr vec4 kGood{0.26f, 0.74f, 0.42f, 1.0f};    // video rewards, confirmations
inline constexpr vec4 kQuiet{0.42f, 0.38f, 0.58f, 1.0f};   // secondary actions
inline constexpr vec4 kGold{1.0f, 0.84f, 0.2f, 1.0f};
inline constexpr float kTouch = 120.0f;  // the smallest side of a control
inline constexpr float kTitleSize = 84.0f;
inline constexpr float kTextSize = 52.0f;
inline constexpr float kSmallSize = 40.0f;

// Anchors, for readability at the call sites.
inline constexpr vec2 kTop{0.5f, 1.0f};
inline constexpr vec2 kCenter{0.5f, 0.5f};
inline constexpr vec2 kBottom{0.5f, 0.0f};
inline constexpr vec2 kTopLeft{0.0f, 1.0f};
inline constexpr vec2 kTopRight{1.0f, 1.0f};

// A child with a rectangle: `position` is the centre's offset from the anchor point.
engine::SceneObject& Node(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position,
                          vec2 size);
// A child stretched over its parent.
engine::SceneObject& Stretch(engine::SceneObject& parent, std::string name);
// A full-screen panel with a background that keeps presses away from the game (color alpha 0: no
// background and presses go through).
engine::SceneObject& Panel(engine::SceneObject& parent, std::string name, vec4 color = kShade);
// A rounded box of `color`, placed like Node; it catches nothing.
engine::Image& Card(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position, vec2 size,
                    vec4 color = kCard);
engine::Image& Picture(engine::SceneObject& parent, std::string name, engine::SpritePtr sprite, vec2 anchor,
                       vec2 position, vec2 size, vec4 color = vec4(1.0f));
engine::Label& Text(engine::SceneObject& parent, std::string name, std::string text, float fontSize,
                    vec2 anchor, vec2 position, vec2 size, vec4 color = kPaper);
// A text of the string table (game/core/Strings.h), by its key: the label shows it in the current
// language and follows a change of language.
struct Key {
  std::string_view key;
};
engine::Label& Text(engine::SceneObject& parent, std::string name, Key text, float fontSize, vec2 anchor,
                    vec2 position, vec2 size, vec4 color = kPaper);
// Makes `label` show the text of `key` (see Key).
engine::Label& Localize(engine::Label& label, Key key);
// A rounded button with a caption (child "Label"); the size is raised to kTouch where smaller.
engine::Button& MakeButton(engine::SceneObject& parent, std::string name, std::string caption, vec2 anchor,
                           vec2 position, vec2 size, vec4 color = kAccent);
engine::Button& MakeButton(engine::SceneObject& parent, std::string name, Key caption, vec2 anchor,
                           vec2 position, vec2 size, vec4 color = kAccent);
// An on/off switch: a track with a knob; the knob (the toggle's graphic) shows while on, the child
// "Off" picture while off (the CustomToggle's spriteOff). Starts on.
engine::Toggle& MakeSwitch(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position);
// `count` key slots in a row centred on `position`: toggles that are on for a held key. They are
// displays, not controls: not interactable, and presses go through them.
std::vector<engine::Ref<engine::Toggle>> KeySlots(engine::SceneObject& parent, std::string name, int count,
                                                  vec2 anchor, vec2 position, float slot = 72.0f);
// A coin icon and a Coins label that follows the game manager's coins.
Coins& CoinCounter(engine::SceneObject& parent, std::string name, vec2 anchor, vec2 position,
                   float fontSize = kTextSize);

// Binds a control to a method by name (see ClickBinding, ToggleBinding).
ClickBinding& OnClick(engine::Button& button, engine::Component& target, std::string method);
ToggleBinding& OnChange(engine::Toggle& toggle, engine::Component& target, std::string method);
ActivateBinding& ShowOnClick(engine::Button& button, engine::SceneObject& target, bool active = true);

// The screen point (window pixels) at the centre of an object's last layout: where a player
// presses it. Tests and the screenshot driver use it.
vec2 PressPoint(const engine::SceneObject& object);

}  // namespace ui
}  // namespace spinward
