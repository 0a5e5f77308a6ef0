#pragma once
// The cutter: moves its object up the track (+y) at constant speed every physics step, turns the
// primary pointer into the cutting state while the game runs, and reacts to the track's trigger
// tags ("Pipe", "Obstacle", "Inverse Obstacle", "Finish", "Props", "PipeBottom", in that order of
// test). It breaks, is revived, and wears the ring skin selected in the shop.
//
// The trigger colliders belong on the cutter model (a child of this object, under its kinematic
// rigid body): a break deactivates the model, and the revived model re-enters the pipe it broke in,
// which `ignorePipes` = 1 keeps from extending the track a second time.
//
// A new cutter model is named after its ring skin, so choosing the skin already worn changes
// nothing. Random draws in UpdateCutter: the owned entry (only for "ring_0_random"), then the
// entry's model.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/shop/PrefabLibrary.h"

namespace engine {
class Animator;
class ParticleEmitter;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace spinward {

class PlayerController : public engine::Component {
  ENGINE_COMPONENT(PlayerController)

 public:
  enum class DeathCause : int { Pipe = 0, Obstacle = 1 };

  static constexpr float kInvulnerableSeconds = 1.0f;
  static constexpr float kFinishSpeedFactor = 5.0f;

  float speed = 10.0f;
  engine::Ref<engine::Animator> cutterAnim;
  engine::Ref<engine::SceneObject> cutter;
  TemplatePtr breakEffectPrefab;
  engine::Ref<engine::ParticleEmitter> cutParticles;
  engine::Ref<engine::SceneObject> dust;

 private:
  int ignorePipes = 2;
  int mySize = 0;
  bool isCutting = false;
  bool isBroken = false;
  bool isInvulnerable = false;
  engine::Ref<engine::Rigidbody> myRB;
  DeathCause deathCause = DeathCause::Pipe;

 public:
  void Breake(DeathCause cause);
  virtual void Revive();
  virtual void UpdateCutter();

  // Read-only views of the run-time state, for the screens and tests.
  int IgnorePipes() const { return ignorePipes; }
  int MySize() const { return mySize; }
  bool IsCutting() const { return isCutting; }
  bool IsBroken() const { return isBroken; }
  bool IsInvulnerable() const { return isInvulnerable; }
  DeathCause LastDeathCause() const { return deathCause; }

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Invulnerable(float time);
  void SpeedUp() { speed *= kFinishSpeedFactor; }
  void EnterPipe(engine::Collider& other);
  void CutLine(engine::Collider& other);
  void SetCutting(bool cutting);
};

}  // namespace spinward
