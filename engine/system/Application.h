#pragma once
// Application services for game code: who the program is, how it runs, and its doors to the
// desktop. The program sets what it knows at start (identifier, developer mode, directories);
// everything has a usable default so tests need set nothing.
//
//   engine::Application::SetDeveloperMode(options.dev);
//   if (engine::Application::IsDeveloperMode()) ...   // the game's developer shortcuts
//   engine::Application::OpenUrl("https://example.org/privacy");

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/system/Clock.h"

namespace engine {

class Application {
 public:
  // The reverse-DNS id the desktop knows the program by (its .desktop file and window class).
  static constexpr std::string_view kDefaultIdentifier = "io.github.spinward.Spinward";
  static const std::string& Identifier();
  static void SetIdentifier(std::string identifier);

  // Developer mode (--dev): the game's developer shortcuts and diagnostics are on.
  static bool IsDeveloperMode();
  static void SetDeveloperMode(bool on);

  // Whether the program may end at the player's word (a quit key or control): on the desktop it
  // may; a page in a browser is closed by the browser, never by the game.
  static bool CanQuit();

  // True while a runtime exists to run frames: from its construction (scene loading included) to
  // the end of its destruction.
  static bool IsPlaying();

  // Opens an http or https address through UrlOpener::Instance(); anything else is refused with a
  // warning in the log. Returns whether the browser was started.
  static bool OpenUrl(std::string_view url);

  // The local time from Clock::Instance().
  static LocalTime Now();

  // Where saves and logs go, once the program has resolved and prepared them (see Directories.h);
  // empty until then.
  static const std::filesystem::path& DataDirectory();
  static void SetDataDirectory(std::filesystem::path directory);
  static const std::filesystem::path& LogDirectory();
  static void SetLogDirectory(std::filesystem::path directory);
  // The window's state, and files that can be made again (rendered icons); empty: none kept.
  static const std::filesystem::path& ConfigDirectory();
  static void SetConfigDirectory(std::filesystem::path directory);
  static const std::filesystem::path& CacheDirectory();
  static void SetCacheDirectory(std::filesystem::path directory);
};

}  // namespace engine
