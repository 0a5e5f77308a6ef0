/*
 * Turns the object by its rate times the frame time, whatever the frame rate.
 */
#include "game/scenes/Spin.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace spinward {

void Spin::OnUpdate() {
  GetTransform().RotateLocal(engine::vec3(0.0f, degreesPerSecond * engine::Time::DeltaTime(), 0.0f));
}

}  // namespace spinward
