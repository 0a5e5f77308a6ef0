/*
 * Keeps the one-instance slot of the social service and implements the desktop version, which
 * appends a JSON line per activation to a file. ActivateApp settles the file, identifier and time,
 * has ActivationLine build the text, and passes it to AppendToFile. Problems come back as text,
 * empty meaning success, and end in at most one warning per service object.
 */
#include "platform/social/SocialService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/system/Application.h"
#include "engine/system/Files.h"

namespace platform {
namespace {

// A static inside a function is built on first use, so the slot works even if another file's
// static initializer asks for it.
std::unique_ptr<SocialService>& Slot() {
  static std::unique_ptr<SocialService> slot;
  return slot;
}

// Appends `bytes` with one write at the end of the file (O_APPEND), not piece by piece, so a line
// goes in whole or is reported. Empty on success, else why not.
std::string AppendToFile(const std::filesystem::path& file, const std::string& bytes) {
  // Never through a link, and never into a fifo or a device that happens to bear the name.
  if (std::string kind = engine::NotARegularFile(file); !kind.empty()) return "it " + kind;
  // O_NONBLOCK keeps the open from hanging on a fifo that has no reader, and O_NOFOLLOW makes a
  // link fail with ELOOP.
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return errno == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(errno);
  struct stat info {};
  // Checked again on the open descriptor, because the name could have come to mean another file
  // since the first check.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return "it is not a regular file";
  }
  std::string problem;
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  if (written < 0) {
    problem = std::strerror(errno);
  } else if (static_cast<std::size_t>(written) != bytes.size()) {
    problem = "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes written";
  }
  // Closing can report a late write error; an earlier problem is kept, as it is nearer the cause.
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}

}  // namespace

SocialService& SocialService::Instance() {
  if (!Slot()) Slot() = std::make_unique<DesktopSocialService>();
  return *Slot();
}

std::unique_ptr<SocialService> SocialService::SetInstance(std::unique_ptr<SocialService> service) {
  return std::exchange(Slot(), std::move(service));
}

DesktopSocialService::DesktopSocialService(std::filesystem::path file, std::string app, Clock now)
    : file_(std::move(file)), app_(std::move(app)), now_(std::move(now)) {}

void DesktopSocialService::Initialize(std::function<void()> onComplete) {
  // Set before the callback runs, so a callback that asks IsInitialized() gets true.
  initialized_ = true;
  if (onComplete) onComplete();
}

std::string DesktopSocialService::ActivationLine(std::string_view app,
                                                 std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The stamp takes 20 characters and a terminator, as in 2026-12-24T11:40:05Z.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // Keys in this order, on one line; dump() escapes whatever the identifier holds.
  return std::string(R"({"event":"activate","time":")") + stamp + R"(","app":)" +
         nlohmann::json(std::string(app)).dump() + "}";
}

void DesktopSocialService::ActivateApp() {
  std::filesystem::path file = file_;
  // Looked up on each call and not stored in file_, so a data directory set later is still picked
  // up.
  if (file.empty() && !engine::Application::DataDirectory().empty()) {
    file = engine::Application::DataDirectory() / kFileName;
  }
  const std::string& app = app_.empty() ? engine::Application::Identifier() : app_;
  const auto now = now_ ? now_() : std::chrono::system_clock::now();
  const std::string problem = file.empty() ? std::string("there is no data directory")
                                           : AppendToFile(file, ActivationLine(app, now) + "\n");
  if (problem.empty() || failureLogged_) return;
  // Stays set for the life of the object, even if a later line is written.
  failureLogged_ = true;
  const std::string where = file.empty() ? std::string(kFileName) : file.string();
  engine::Log::Warning("social: the activation is not recorded in " + where + ": " + problem +
                       " (the game goes on; later failures are not logged)");
}

}  // namespace platform
