#include "engine/core/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
// The pipe StopSignalDescriptor reads; the handler writes a byte to it.
int wakeEnds[2] = {-1, -1};

extern "C" void NoteStopSignal(int signal) {
  stopSignal = signal;
  const int saved = errno;  // the interrupted code may be about to read it
  if (wakeEnds[1] >= 0 && ::write(wakeEnds[1], "", 1) < 0) {
    // full: it is readable already
  }
  errno = saved;
}

}  // namespace

void CatchStopSignals() {
  // Non-blocking: a full pipe already says what one more byte would.
  if (wakeEnds[0] < 0 && ::pipe2(wakeEnds, O_CLOEXEC | O_NONBLOCK) != 0) wakeEnds[0] = wakeEnds[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for events or for the next frame ends early, and the loop looks at once.
  action.sa_flags = 0;
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignal() {
  return stopSignal;
}

int StopSignalDescriptor() {
  return wakeEnds[0];
}

void ClearStopSignal() {
  stopSignal = 0;
  char drained[64];
  if (wakeEnds[0] >= 0) {
    while (::read(wakeEnds[0], drained, sizeof drained) > 0) {
    }
  }
}

}  // namespace engine
