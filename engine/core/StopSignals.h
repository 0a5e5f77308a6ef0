#pragma once
// A clean stop on the signals a desktop, a terminal or a script sends to end a program: SIGHUP (the
// terminal or the session went away), SIGINT (Ctrl+C) and SIGTERM (kill, a logout, a timeout). The
// handler only notes the signal (all a handler may safely do); every driver's frame loop asks
// StopRequested() once a frame and ends as if the player had quit, so progress is saved, the
// settings file closed and the closing lines printed.
//
// Installed before SDL starts, which then leaves these signals to us.

namespace engine {

void CatchStopSignals();
// The signal that asked the program to stop, or 0.
int StopSignal();
inline bool StopRequested() {
  return StopSignal() != 0;
}
// A descriptor that turns readable when a stop signal is noted and stays so: a wait that is not a
// frame loop (a modal box) polls it beside what it waits for. The signal may be taken by any
// thread, so an interrupted wait is no sign of it. -1 before CatchStopSignals.
int StopSignalDescriptor();
// Forgets a noted signal (tests).
void ClearStopSignal();

}  // namespace engine
