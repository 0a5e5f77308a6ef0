/*
 * Moves the program from the boot scene into the gameplay scene.
 */
#include "game/scenes/BootLoader.h"

#include "engine/core/Runtime.h"
#include "game/scenes/Scenes.h"

namespace spinward {

void BootLoader::OnStart() {
  engine::LoadScene(kGamePlaySceneIndex);
}

}  // namespace spinward
