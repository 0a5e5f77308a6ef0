#pragma once
// One ordinary track segment. Created by the pipe generator, it numbers itself (ids count from 1
// within an attempt), asks the generator for its obstacle and lays its prop lines, one of which may
// carry the attempt's key. While the cutter passes it counts its cut lines and drives the bonus:
// cutting every line raises the bonus by one; reaching a segment after one that was not fully cut
// resets it.
//
// The template carries, besides this component on its root: a trigger tagged "Pipe" on the root, a
// child with a trigger tagged "PipeBottom", the obstacle spawn node, and the line root.

#include <memory>

#include "engine/core/Object.h"
#include "game/track/PipeGenerator.h"

namespace engine {
class SceneObject;
}

namespace spinward {

class Pipe : public engine::Component {
  ENGINE_COMPONENT(Pipe)

 public:
  using PropType = PipeGenerator::PropType;

  PropType type = PropType::Small;
  engine::Ref<engine::SceneObject> spawnPoint;  // without one the segment stays empty
  engine::Ref<engine::SceneObject> lineRoot;
  float totalHeight = 0.0f;  // 0 or less: no lines
  TemplatePtr lineTemplate;  // carries a PropLine and its "Props" trigger
  int linesCount = 0;
  int cutCount = 0;
  int pipeId = 0;
  // The last id handed out; lives for the program, reset when an attempt begins.
  static inline int id = 0;

  static void ReSetId() { id = 0; }
  PropType Type() const { return type; }
  void CutOneLine();
  void PlayerEnter();

 protected:
  void OnCreate() override;

 private:
  static int GetId() { return ++id; }
  void GenerateObstacle();
  void GenerateLines();
};

}  // namespace spinward
