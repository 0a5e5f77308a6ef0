#pragma once
// The "Paused" layer of the desktop window. When the window loses focus or is minimised the
// program calls Pause(): game time stops (time scale 0: no physics step, no delayed call, no
// routine waiting on seconds) and the layer shows. The next press (or the back key, through
// BackKeys, which also pauses a run) resumes the game where it was;
// the layer's full-screen backdrop takes that press, so the game never reads it (no cut starts, no
// control under it is pressed).
//
// During a run the game does not move again at once: a 3-2-1 count-in (kCountSeconds a number, in
// real time) comes first, still paused, with presses going through to the game, so a player can be
// holding, and cutting, when the cutter moves again. Elsewhere (the menu, the results) it resumes
// at once. A second pause during the count-in shows the layer again.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class PauseLayer : public engine::Component {
  ENGINE_COMPONENT(PauseLayer)

 public:
  static constexpr int kCount = 3;
  static constexpr float kCountSeconds = 0.6f;

  engine::Ref<engine::SceneObject> panel;    // configured with the scene, inactive; shown while paused
  engine::Ref<engine::SceneObject> countIn;  // inactive; shown during the count-in (lets presses through)
  engine::Ref<engine::Label> countText;      // "3", "2", "1"

  // Pauses the layer of the running scene; nothing happens without one (the loading screen) or
  // when already paused.
  static void Pause();
  // The player's answer to the layer, as a press on it: on with the count-in during a run, else
  // at once. Nothing happens unless the layer shows (paused, not counting in).
  static void Answer();
  // Paused, the count-in included.
  static bool IsPaused();
  // The count-in is under way.
  static bool IsCounting();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Resume();
  void TakeAnswer();
  void ShowCount();

  static inline engine::Ref<PauseLayer> instance;
  bool paused_ = false;
  bool counting_ = false;
  float countLeft_ = 0.0f;         // real seconds until the game moves again
  bool waitForNextFrame_ = false;  // the frame that paused is not the player's answer
  float savedTimeScale_ = 1.0f;
};

}  // namespace spinward
