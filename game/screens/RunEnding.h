#pragma once
// The moment a run ends, before anything else comes up. The game manager ends the run as it always
// does (the counts, the rewards, the stored values, the game-over screen's steps, all at the moment
// of the finish or the break); this holds back only what the player would see of it:
//   - the finish: game time slows down and comes back over kSlowSeconds, the finish's burst and
//     jingle play, and "LEVEL n COMPLETE" stands on screen for kFinishSeconds before the game-over
//     screen, the prop box, the rating prompt or any advert shows;
//   - a break: the world freezes for kFreezeSeconds, then the cutter's pieces fly, to a heavier
//     sound; the game-over screen follows kBreakSeconds after the break, or at the first press,
//     which is the moment's own (a layer over everything takes it, so it presses nothing below).
// While the moment plays, the screens it holds back are scaled to nothing (they are active, and
// their steps ran, but nothing of them is drawn or pressed), and the ad services keep adverts back.
// With reduced motion (the settings switch) the finish does not slow down.
//
// Timings are in real time, and stand still while the game is paused.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine

namespace spinward {

class RunEnding : public engine::Component {
  ENGINE_COMPONENT(RunEnding)

 public:
  static constexpr float kFinishSeconds = 1.3f;
  static constexpr float kSlowSeconds = 0.8f;
  static constexpr float kSlowScale = 0.25f;  // game time's pace at the finish, back to 1 by kSlowSeconds
  static constexpr float kBreakSeconds = 0.45f;
  static constexpr float kFreezeSeconds = 0.12f;

  // Configured with the scene.
  std::vector<engine::Ref<engine::SceneObject>> held;  // shown only once the moment is over
  engine::Ref<engine::SceneObject> layer;              // over everything; takes every press meanwhile
  engine::Ref<engine::SceneObject> banner;             // "LEVEL n COMPLETE", shown at a finish
  engine::Ref<engine::Label> bannerText;

  // The run that is under way ends now (the cutter calls it just before GameOver). Nothing
  // happens without a layer in the scene, or when no run is under way.
  static void Begin(bool won);
  // A run's end is being shown.
  static bool Holding();

  bool IsHolding() const { return holding_; }
  bool Won() const { return won_; }
  float Elapsed() const { return elapsed_; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Start(bool won, int level);
  void End();
  void Freeze(bool on);

  bool holding_ = false;
  bool won_ = false;
  bool freezing_ = false;
  bool slowed_ = false;
  float elapsed_ = 0.0f;
  long long startFrame_ = 0;
  std::vector<engine::vec3> heldScales_;

  static inline engine::Ref<RunEnding> instance;
};

}  // namespace spinward
