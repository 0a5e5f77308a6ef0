#include "engine/system/Application.h"

namespace engine {

// The browser owns the page's life: a quit would leave a dead canvas in an open tab.
bool Application::CanQuit() {
  return false;
}

}  // namespace engine
