/*
 * Desktop builds may quit, since the process is the game's own.
 */
#include "engine/system/Application.h"

namespace engine {

bool Application::CanQuit() {
  return true;
}

}  // namespace engine
