#include "engine/audio/QuietDriver.h"

namespace engine {

void QuietDriverMessages() {}

}  // namespace engine
