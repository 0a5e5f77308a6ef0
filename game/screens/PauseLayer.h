#pragma once
// The "Paused" layer of the desktop window. When the window loses focus or is minimised the
// program calls Pause(): game time stops (time scale 0: no physics step, no delayed call, no
// routine waiting on seconds) and the layer shows. The next press resumes the game where it was;
// the layer's full-screen backdrop takes that press, so the game never reads it (no cut starts, no
// control under it is pressed).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace spinward {

class PauseLayer : public engine::Component {
  ENGINE_COMPONENT(PauseLayer)

 public:
  engine::Ref<engine::SceneObject> panel;  // configured with the scene, inactive; shown while paused

  // Pauses the layer of the running scene; nothing happens without one (the loading screen) or
  // when already paused.
  static void Pause();
  static bool IsPaused();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Resume();

  static inline engine::Ref<PauseLayer> instance;
  bool paused_ = false;
  bool waitForNextFrame_ = false;  // the frame that paused is not the player's answer
  float savedTimeScale_ = 1.0f;
};

}  // namespace spinward
