#include "app/Failure.h"

#include <SDL.h>

#include <cstdio>

#include "engine/system/LogFile.h"

namespace spinward {
namespace {

engine::LogFile* logFile = nullptr;

MessageBoxShower& Shower() {
  static MessageBoxShower shower;
  return shower;
}

}  // namespace

void SetFailureLog(engine::LogFile* file) {
  logFile = file;
}
void SetMessageBoxShower(MessageBoxShower shower) {
  Shower() = std::move(shower);
}

void ReportFailure(const Options& options, const std::string& what) {
  std::fprintf(stderr, "spinward: %s\n", what.c_str());
  if (logFile) logFile->Record(engine::LogLevel::Error, what);
  if (options.driver != DriverKind::Window) return;
  std::string text = what;
  if (logFile) text += "\n\nThe game's log: " + logFile->Path().string();
  if (Shower()) {
    Shower()("Spinward cannot go on", text);
    return;
  }
  // Without a display the box cannot show either; standard error and the log have it.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Spinward cannot go on", text.c_str(), nullptr);
}

}  // namespace spinward
