#pragma once
// The run's feedback, read off the game manager each frame (it changes none of the game's state):
//   a "+n" rising from the cutter for every cut line (the points the cut scored),
//   the multiplier called out big when it rises,
//   a flash when the run ends: warm with a burst of confetti at the finish, cold at a break, where
//   the camera's shake is also made stronger than its default.
// It draws no random numbers of its own (the confetti's particles do, like every emitter's, so a
// seeded run still repeats exactly).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/shop/PrefabLibrary.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class RunJuice : public engine::Component {
  ENGINE_COMPONENT(RunJuice)
 public:
  // Canvas units from the canvas centre: where the cutter is drawn. The track ahead of it fills
  // the screen above its ring, so the "+n" pops rise beside and below the ring on the left, over
  // the track already passed, and the multiplier's call-out shows on the right at the same height:
  // neither ever covers what comes next.
  static constexpr engine::vec2 kCutterOnCanvas{0.0f, -430.0f};
  static constexpr engine::vec2 kPopupFrom{0.0f, -575.0f};
  static constexpr float kRise = 110.0f;
  static constexpr engine::vec2 kCalloutAt{285.0f, -475.0f};
  static constexpr float kPopupSeconds = 0.7f;
  static constexpr float kCalloutSeconds = 0.9f;

  std::vector<engine::Ref<engine::Label>> popups;  // used in turn
  engine::Ref<engine::Label> callout;              // "x3!"
  engine::Ref<engine::Image> flash;                // full screen, lets presses through
  TemplatePtr confetti;                            // played where the cutter reaches the finish
  float breakShakeAmount = 1.0f;                   // the camera shake's amplitude factor at a break

  // What the last frames showed (tests read them).
  const std::string& LastPopup() const { return lastPopup_; }
  int Celebrations() const { return celebrations_; }
  int Breaks() const { return breaks_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Live {
    float age = -1.0f;  // < 0: idle
    float x = 0.0f;
  };
  void Pop(int points);
  void Flash(engine::vec4 colour);
  void Animate(float dt);

  int lastScore_ = 0;
  int lastBonus_ = 0;
  int lastState_ = -1;
  std::vector<Live> live_;
  std::size_t next_ = 0;
  float calloutAge_ = -1.0f;
  float flashAge_ = -1.0f;
  engine::vec4 flashColour_{1.0f};
  std::string lastPopup_;
  int celebrations_ = 0;
  int breaks_ = 0;
};

}  // namespace spinward
