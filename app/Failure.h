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

// `what` says what happened and what to do, in one or two sentences, without the "spinward: "
// prefix that standard error gets.
void ReportFailure(const Options& options, const std::string& what);

// The run's log file, which also receives the failure (null: none).
void SetFailureLog(engine::LogFile* file);

// Tests see the box's text here instead of a box on the screen; an empty function restores SDL's.
using MessageBoxShower = std::function<void(const std::string& title, const std::string& text)>;
void SetMessageBoxShower(MessageBoxShower shower);

}  // namespace spinward
