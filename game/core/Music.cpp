#include "game/core/Music.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace spinward {

void Music::OnCreate() {
  if (!instance) {
    instance = engine::Ref<engine::SceneObject>(&Owner());
    Owner().KeepAcrossLoads();
    return;
  }
  if (instance.Get() == &Owner()) return;
  // Deactivated first, so that the copy's sound (a later component of the same object) never
  // starts: the music already playing goes on alone.
  Owner().SetActive(false);
  engine::Destroy(Owner());
}

}  // namespace spinward
