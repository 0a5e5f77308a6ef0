/*
 * Reads the animator's cutting state and pipe size each late step, eases the radius towards the
 * matching goal, then applies it to the blade, dust and sparks. Without an animator it keeps the
 * open radius of size 1.
 */
#include "game/scenes/CutterLook.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/player/PlayerController.h"
#include "game/scenes/Templates.h"

namespace spinward {

float CutterLook::GoalRadius(int sizeId, bool cutting) {
  // Size ids count from 1; 0 and out-of-range ids take the nearest class.
  const auto index = static_cast<std::size_t>(std::clamp(sizeId, 1, kSizeClasses) - 1);
  return cutting ? kCutterClosedRadius[index] : kCutterOpenRadius[index];
}

void CutterLook::OnLateUpdate() {
  const float dt = engine::Time::DeltaTime();
  bool cutting = false;
  int sizeId = 1;
  if (animator) {
    cutting = animator->GetBool("Cut");
    sizeId = animator->GetInteger("SizeID");
  }
  const float goal = GoalRadius(sizeId, cutting);
  const float rate = goal < radius_ ? closeRate : openRate;
  // The cap stops overshoot on long frames: 30 * 0.05 = 1.5 becomes 1, landing on the goal.
  radius_ += (goal - radius_) * std::min(1.0f, rate * dt);
  angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);

  if (controller && controller->cutter) {
    // Looked up every frame, since the cutter model can be replaced.
    if (engine::SceneObject* blade = controller->cutter->FindChild("Blade")) {
      // Thicker as it grows, so a wide ring does not look like a wire.
      blade->transform.SetLocalScale(engine::vec3(radius_, 0.8f + 0.5f * radius_, radius_));
      blade->transform.SetLocalEulerAngles(engine::vec3(0.0f, angle_, 0.0f));
    }
  }
  const engine::vec3 front(0.0f, 0.1f, -radius_);
  if (dust) dust->transform.SetLocalPosition(front);
  if (sparks) sparks->transform.SetLocalPosition(front);
}

}  // namespace spinward
