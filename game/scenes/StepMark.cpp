/*
 * Decides once, on creation, whether a segment's warning shows, by comparing its size class with
 * the newest other segment in the generator's list.
 */
#include "game/scenes/StepMark.h"

#include "engine/core/SceneObject.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"

namespace spinward {

void StepMark::OnCreate() {
  const Pipe* pipe = Owner().GetInParent<Pipe>();
  if (!pipe) return;
  int below = -1;  // no segment below: the cutter has no size yet
  if (auto generator = PipeGenerator::Instance()) {
    for (auto it = generator->listOfGeneratedPipes.rbegin(); it != generator->listOfGeneratedPipes.rend();
         ++it) {
      // Skips empty entries and this very segment; the first other entry settles it.
      if (!*it || &**it == &pipe->Owner()) continue;
      if (const Pipe* previous = (*it)->Get<Pipe>()) below = static_cast<int>(previous->Type());
      break;
    }
  }
  const int type = static_cast<int>(pipe->Type());
  Owner().SetActive(type > 0 && type > below);
}

}  // namespace spinward
