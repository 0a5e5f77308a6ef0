#pragma once
// The locale the system asks messages to be shown in: on the desktop the environment's, in the
// POSIX order (LC_ALL, then LC_MESSAGES, then LANG: the first that is set and not empty); in the
// browser the page's navigator.language. Empty when nothing is set.

#include <functional>
#include <string>

namespace platform {

// The environment's choice, read through `getenv` (the real one by default).
std::string MessagesLocale(const std::function<const char*(const char*)>& getenv);
// The system's choice, as above for the build's platform.
std::string SystemLocale();

}  // namespace platform
