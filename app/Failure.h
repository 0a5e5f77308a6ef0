#pragma once
// The one way the executable says that the game cannot start or must stop: on standard error, in
// the run's log file, and, for a game started with a window (from a launcher, where standard error
// is read by nobody), in a message box that says what happened and what to do. Headless and
// offscreen runs are tools and tests: no box there.

#include <functional>
#include <string>

#include "app/Options.h"

namespace engine {
class LogFile;
}

namespace spinward {

// What stopped the game. The box leads with a sentence for it in the player's language (from the
// string tables, by the system's locale; English when the tables cannot be read, as when the data
// files are what is missing), over `what`.
enum class FailureKind {
  AlreadyRunning,  // another copy holds the data directory
  DataDirectory,   // the data directory cannot be used
  DataFiles,       // the game's data files are missing or broken
  Recording,       // a recording to make or replay cannot be used
  Window,          // no window could be opened (no display)
  Renderer,        // no OpenGL 3.3
};

// `what` says what happened and what to do, in one or two sentences, without the "spinward: "
// prefix that standard error gets; standard error and the log get it as it is.
void ReportFailure(const Options& options, FailureKind kind, const std::string& what);

// The run's log file, which also receives the failure (null: none).
void SetFailureLog(engine::LogFile* file);

// Tests see the box's text here instead of a box on the screen; an empty function restores SDL's.
using MessageBoxShower = std::function<void(const std::string& title, const std::string& text)>;
void SetMessageBoxShower(MessageBoxShower shower);

}  // namespace spinward
