#pragma once
// STAND-IN for the in-game HUD until the real one is built: the score, the level and the level's
// progress bar, polled from the game manager every frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace spinward {

class ScoreLabel : public engine::Component {
  ENGINE_COMPONENT(ScoreLabel)
 public:
  engine::Ref<engine::Label> score;
  engine::Ref<engine::Label> level;
  engine::Ref<engine::Image> progress;  // filled horizontally by the level's progress

 protected:
  void OnUpdate() override;

 private:
  int shownScore_ = -1;
  int shownLevel_ = -1;
};

}  // namespace spinward
