#include "app/Failure.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/assets/Assets.h"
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
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace spinward
