/*
 * Finds the message locale through the caller's lookup, the strongest variable first.
 */
#include "platform/locale/SystemLocale.h"

namespace platform {

std::string MessagesLocale(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    // An empty value counts as unset.
    if (value && *value) return value;
  }
  return {};
}

}  // namespace platform
