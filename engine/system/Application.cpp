/*
 * Keeps the program's process-wide settings in one shared struct behind static getters and
 * setters, and hands URL opening and the time of day on to the UrlOpener and Clock instances. The
 * path and identifier getters return references into that struct, so a reference kept across a
 * later setter call reads the new value. There is no locking, so the setters belong at start,
 * before other threads read.
 */
#include "engine/system/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/system/UrlOpener.h"

namespace engine {
namespace {

struct ApplicationState {
  std::string identifier{Application::kDefaultIdentifier};
  bool developerMode = false;
  std::filesystem::path dataDirectory;
  std::filesystem::path logDirectory;
  std::filesystem::path configDirectory;
  std::filesystem::path cacheDirectory;
};

// Built on the first call, so even a caller running during static initialisation finds the
// defaults in place.
ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

const std::string& Application::Identifier() {
  return State().identifier;
}
void Application::SetIdentifier(std::string identifier) {
  State().identifier = std::move(identifier);
}

bool Application::IsDeveloperMode() {
  return State().developerMode;
}
void Application::SetDeveloperMode(bool on) {
  State().developerMode = on;
}

bool Application::IsPlaying() {
  return Runtime::Exists();
}

bool Application::OpenUrl(std::string_view url) {
  // An empty problem means the address passed. A refused one never reaches the opener, so false
  // covers both a refusal and an opener that reports failure.
  if (std::string problem = CheckOpenableUrl(url); !problem.empty()) {
    Log::Warning("OpenUrl: refused " + problem);
    return false;
  }
  return UrlOpener::Instance().Open(std::string(url));
}

LocalTime Application::Now() {
  return Clock::Instance().Now();
}

const std::filesystem::path& Application::DataDirectory() {
  return State().dataDirectory;
}
void Application::SetDataDirectory(std::filesystem::path directory) {
  State().dataDirectory = std::move(directory);
}
const std::filesystem::path& Application::LogDirectory() {
  return State().logDirectory;
}
void Application::SetLogDirectory(std::filesystem::path directory) {
  State().logDirectory = std::move(directory);
}

const std::filesystem::path& Application::ConfigDirectory() {
  return State().configDirectory;
}
void Application::SetConfigDirectory(std::filesystem::path directory) {
  State().configDirectory = std::move(directory);
}

const std::filesystem::path& Application::CacheDirectory() {
  return State().cacheDirectory;
}
void Application::SetCacheDirectory(std::filesystem::path directory) {
  State().cacheDirectory = std::move(directory);
}

}  // namespace engine
