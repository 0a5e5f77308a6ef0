#include "engine/core/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals() {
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

void ClearStopSignal() {
  stopSignal = 0;
}

}  // namespace engine
