/*
 * Hands MessagesLocale the process's own environment, one variable lookup at a time.
 */
#include "platform/locale/SystemLocale.h"

#include <cstdlib>

namespace platform {

std::string SystemLocale() {
  return MessagesLocale([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
