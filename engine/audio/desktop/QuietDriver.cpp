#include "engine/audio/QuietDriver.h"

#include <dlfcn.h>

namespace engine {
namespace {

// ALSA's library writes its own lines to standard error when no sound card is there ("ALSA lib
// confmisc.c: cannot find card '0'", eight of them); the game says so itself, in one line. Its
// error handler is set through the library SDL will load, when it is installed: the handle stays
// open for the process, so SDL gets the same library with the handler in place.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietDriverMessages() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&IgnoreAlsaMessage) == 0;
  }();
  (void)quiet;
}

}  // namespace engine
