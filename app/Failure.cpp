#include "app/Failure.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/core/StopSignals.h"
#include "engine/system/LogFile.h"
#include "game/core/Language.h"
#include "game/core/Strings.h"
#include "platform/locale/SystemLocale.h"

namespace spinward {
namespace {

engine::LogFile* logFile = nullptr;

MessageBoxShower& Shower() {
  static MessageBoxShower shower;
  return shower;
}

struct BoxText {
  std::string_view key;
  std::string_view english;  // when no table can be read
};
constexpr BoxText kTitle{"failure.title", "Spinward cannot go on"};
constexpr BoxText kLogPlace{"failure.log", "The game's log: {path}"};
constexpr std::array<BoxText, 6> kLeads = {{
    {"failure.already_running", "Spinward is already running. Close it first."},
    {"failure.data_directory", "The folder for your progress cannot be used."},
    {"failure.data_files",
     "The game's files are missing or damaged. Reinstalling the game should mend them."},
    {"failure.recording", "The recording cannot be used."},
    {"failure.window", "The game's window could not open."},
    {"failure.renderer", "The graphics driver does not offer OpenGL 3.3, which the game needs."},
}};

// The box's texts in the system's language. The settings store (and so a language the player chose
// in the game) may be what failed, so only the locale is asked. A text the table lacks, or every
// text when no table can be read, is the English the box carries.
class BoxTexts {
 public:
  BoxTexts() {
    if (engine::Assets::Root().empty()) return;
    table_ = strings::LoadTable(LanguageForLocale(platform::SystemLocale())).table;
  }
  std::string Get(const BoxText& text) const {
    if (table_) {
      if (auto found = table_->texts.find(text.key); found != table_->texts.end()) return found->second;
    }
    return std::string(text.english);
  }

 private:
  std::optional<strings::TextTable> table_;
};

// The box is modal: SDL's own wait for it ends only when the player closes it, and a stop signal
// (the session ending, a script's timeout) would only be noted meanwhile, leaving the game up
// until somebody clicks. So a child process shows it while this one waits for the child or a
// stop, whichever comes first; a stop takes the box down with the child, and the game ends as a
// stop ends it elsewhere.
void ShowBox(const std::string& title, const std::string& text) {
  const auto modal = [&] {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
  };
#ifdef __EMSCRIPTEN__
  modal();
#else
  if (engine::StopRequested()) return;  // asked to stop already: nobody is left to read the box
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return modal();
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    // A group of its own, so that whatever SDL starts to show the box goes with it; the box also
    // goes when the game is killed outright.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) ::signal(signal, SIG_DFL);
    ::close(ends[0]);
    modal();
    ::_exit(0);  // the write end closes with it: the box is gone
  }
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return modal();
  }
  ::setpgid(child, child);  // also here: the kill below may come before the child has run
  // Any thread may take the signal: the wait is on the stop's descriptor, not on an interruption.
  pollfd waits[2] = {{ends[0], POLLIN, 0}, {engine::StopSignalDescriptor(), POLLIN, 0}};
  while (!engine::StopRequested() && ::poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  if (engine::StopRequested()) ::kill(-child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  ::close(ends[0]);
#endif
}

}  // namespace

void SetFailureLog(engine::LogFile* file) {
  logFile = file;
}
void SetMessageBoxShower(MessageBoxShower shower) {
  Shower() = std::move(shower);
}

void ReportFailure(const Options& options, FailureKind kind, const std::string& what) {
  std::fprintf(stderr, "spinward: %s\n", what.c_str());
  if (logFile) logFile->Record(engine::LogLevel::Error, what);
  if (options.driver != DriverKind::Window) return;
  const BoxTexts texts;
  std::string text = texts.Get(kLeads[static_cast<std::size_t>(kind)]) + "\n\n" + what;
  if (logFile) {
    std::string place = texts.Get(kLogPlace);
    if (const std::size_t at = place.find("{path}"); at != std::string::npos)
      place.replace(at, std::string_view("{path}").size(), logFile->Path().string());
    text += "\n\n" + place;
  }
  const std::string title = texts.Get(kTitle);
  if (Shower()) {
    Shower()(title, text);
    return;
  }
  // Without a display the box cannot show either; standard error and the log have it.
  ShowBox(title, text);
}

}  // namespace spinward
