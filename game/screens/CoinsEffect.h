#pragma once
// The coin burst played whenever the player receives coins: the coins (the effect object's
// children) spring out from a point in random directions, hang still, then home in on a point near
// the upper right corner of the effect's rectangle, and the effect hides one second after the start.
//
// In this engine a user-interface element is placed by its rectangle, so a coin's "local position"
// is the anchored position of its UiRect (canvas units, from the centre of the effect's rectangle
// when the coin's anchors and pivot sit at the centre, as the scene builds them). The effect's
// rectangle is its own UiRect's laid-out size (its sizeDelta before the first layout).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/screens/EffectState.h"

namespace spinward {

class CoinsEffect : public engine::Component {
  ENGINE_COMPONENT(CoinsEffect)

 public:
  std::vector<engine::vec2> velocityList;  // canvas units per second, entry i for child i
  float timeCount = 0.0f;                  // seconds since the burst started
  float explodeEndTime = 0.4f;
  float idleEndTime = 0.6f;
  float moveEndTime = 1.0f;
  EffectState state = EffectState::Hide;

  // Starts (or restarts) a burst with every coin at `pos`, and shows the effect. Two draws per
  // coin, in child order: the direction's angle in [0, 2π], then the speed in [200, 300].
  void Play(engine::vec2 pos);
  // Aims every coin at the target so that it would arrive in (idleEndTime − explodeEndTime).
  void Move();

  // Where the coins home in: 40 units left of and 80 below the rectangle's upper right corner.
  engine::vec2 Target() const;

 protected:
  void OnUpdate() override;
};

}  // namespace spinward
