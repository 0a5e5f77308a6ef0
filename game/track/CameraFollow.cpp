/*
 * Places a follower late in the frame, at the target's current position plus an offset captured
 * once at creation, until the game state turns GameOver; without a target it logs an error and
 * disables itself.
 */
#include "game/track/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"

namespace spinward {

void CameraFollow::OnCreate() {
  if (!target) {
    engine::Log::Error("[CameraFollow] Target not assigned!");
    SetEnabled(false);
    return;
  }
  offset = target->transform.Position() - GetTransform().Position();
}

void CameraFollow::OnLateUpdate() {
  if (!target) return;
  auto manager = GameManager::Instance();
  if (manager && manager->CurrentGameState() == GameManager::GameState::GameOver) return;
  GetTransform().SetPosition(target->transform.Position() + offset);
}

}  // namespace spinward
