#pragma once
// The in-game HUD: level number, score, level progress bar with its whole-percent label, the bonus
// multiplier and the finish arrow. It keeps no state of its own: the game manager's setters push
// every value into it. The operations are virtual so that the game core's tests can watch them.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Image;
class Label;
}  // namespace engine

namespace spinward {

class UIGame : public engine::Component {
  ENGINE_COMPONENT(UIGame)

 public:
  // Configured with the scene.
  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::Label> scoreText;
  engine::Ref<engine::Label> bonusText;
  engine::Ref<engine::Label> percentText;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Animator> bonusAnim;        // trigger "Up": the multiplier pops
  engine::Ref<engine::Animator> finishArrowAnim;  // trigger "Show": the finish is near

  virtual void SetScore(int value);
  virtual void SetLevel(int value);
  // Clamps to [0, 1] for the bar; the label shows the whole percent, rounded down.
  virtual void SetFill(float amount);
  // Shown above x1 only; the pop plays on every call.
  virtual void SetBonus(int bonus);
  virtual void ShowFinishArrow();

  // The percent label's text for a progress amount: "0%" .. "100%", rounded down.
  static std::string PercentText(float amount);
};

}  // namespace spinward
