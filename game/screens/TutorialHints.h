#pragma once
// First-time hints: the first time a rule of the track meets the player, a short line on screen
// says what it is and what to do, once per player (remembered in the stored settings), on a card
// whose arrow points at the danger itself (the card follows it down the screen):
//   the first wider pipe, cutting or not (a cutting cutter breaks entering it; its foot is striped
//   amber and dark);
//   an obstacle while the cutter cuts (the red spiked collar);
//   an inverse obstacle (the white ring outside the props: only a cutting cutter passes under it).
// The component watches the live segments of the pipe generator ahead of the cutter during a run.
// A hint shows when its danger is `lookAhead` units away or nearer and goes when the cutter is past
// it, the run ends or `maxSeconds` pass. It changes nothing of the run itself.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class PlayerController;

class TutorialHints : public engine::Component {
  ENGINE_COMPONENT(TutorialHints)

 public:
  // The hints' texts, by their keys in the string table.
  static constexpr std::string_view kWiderPipe = "hint.wider_pipe";
  static constexpr std::string_view kLetGo = "hint.obstacle";
  static constexpr std::string_view kHoldThrough = "hint.inverse_obstacle";

  // Configured with the scene.
  engine::Ref<PlayerController> player;
  engine::Ref<engine::SceneObject> panel;  // shown with a hint
  engine::Ref<engine::Label> label;
  // The card's distance above the danger it points at, in canvas units (its arrow's tip is there).
  float pointerLift = 0.0f;
  // At the cutter's 10 units a second: about a second to read and react.
  float lookAhead = 10.0f;
  float maxSeconds = 2.5f;

  // The text key of the hint on screen, or empty.
  std::string_view Showing() const { return showing_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Danger {
    std::string_view key;   // the stored flag of its hint
    std::string_view text;  // the hint's text key
    float y = 0.0f;         // where it starts along the track
  };
  // The nearest danger ahead within lookAhead whose hint was never shown, or none.
  bool NearestUnseen(float cutterY, Danger& found) const;
  void Show(const Danger& danger);
  void Hide();
  // Moves the card so that its arrow points at where the danger is drawn.
  void PointAt(const Danger& danger) const;

  Danger danger_;
  std::string_view showing_;
  float passY_ = 0.0f;
  float shownFor_ = 0.0f;
};

}  // namespace spinward
