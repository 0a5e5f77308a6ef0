#pragma once
// One cuttable line of a segment: a ring of pooled props around the track axis at the line's
// height and, on at most one line of the track at a time, the attempt's key. A cut collects the
// key, counts the line for its segment and throws the props outward (props with a FlowerEffect burst
// instead); a second after the cut the thrown props and the burst petals, off screen by then, leave
// the simulation and the drawing (inactive) until the segment goes. When the segment goes, the line gives its props back to the
// pool and frees the key slot if its key was never collected.
//
// Random draws: GenerateProps draws the ring's turn (only with randomRotate), then per prop three
// jitters x, y, z (only with randomOffset), after the pool's own draw for a new prop; Cut draws per
// thrown body a, b, c (the tilt), f (speed), g (spin), body after body.

#include <vector>

#include "engine/core/Object.h"
#include "game/track/PipeGenerator.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace spinward {

class Pipe;

class PropLine : public engine::Component {
  ENGINE_COMPONENT(PropLine)

 public:
  using PropType = PipeGenerator::PropType;

  float explosionForce = 100.0f;
  PropType ptype = PropType::Small;
  TemplatePtr keyRenderer;  // the key model
  engine::Ref<Pipe> pipeInstance;
  std::vector<engine::Ref<engine::Rigidbody>> propsList;
  bool withKey = false;  // stays set after the key was collected
  engine::Ref<engine::SceneObject> keyInstace;

  // How long thrown props fly.
  static constexpr float kThrownSeconds = 1.0f;

  void GenerateProps(bool key);
  void Cut();

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnDestroy() override;

 private:
  void RemoveKey();
  void RestThrown();

  bool keyCollected_ = false;  // a line's key counts once, even if the line were cut again
};

}  // namespace spinward
