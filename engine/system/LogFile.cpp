/*
 * Writes the log's messages to a file for as long as the object lives. Open rotates an overgrown
 * file, opens the current one and subscribes; each message then passes through Record, which
 * stamps it, to Append, which keeps the run within its limit.
 */
#include "engine/system/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/system/Clock.h"

namespace engine {
namespace {

// log -> log.1 -> log.2; the oldest goes.
void Rotate(const std::filesystem::path& path) {
  std::error_code ec;
  // Runs from the oldest down so each target name is already vacated: log.1 goes to log.2, then
  // log to log.1. A missing file only sets `ec`, which is ignored.
  for (int n = LogFile::kKeptOld; n >= 1; --n) {
    const std::filesystem::path from = n == 1 ? path.string() : path.string() + "." + std::to_string(n - 1);
    std::filesystem::rename(from, path.string() + "." + std::to_string(n), ec);
  }
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& directory, std::string& error) {
  const std::filesystem::path path = directory / kFileName;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = "the log file " + path.string() + " is not a regular file";
      return nullptr;
    }
    if (static_cast<std::size_t>(info.st_size) > kRotateBytes) Rotate(path);
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open the log file " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  ::fchmod(fd, 0600);  // an older file, or the umask, may have left it wider
  std::unique_ptr<LogFile> file(new LogFile());
  file->path_ = path;
  file->fd_ = fd;
  // The callback holds the object's heap address, which stays the same when the unique_ptr is
  // moved to the caller.
  LogFile* self = file.get();
  file->subscription_ =
      Log::Subscribe([self](LogLevel level, std::string_view message) { self->Record(level, message); });
  return file;
}

LogFile::~LogFile() {
  // Unsubscribing comes first, so no later message is sent to a closed descriptor.
  Log::Unsubscribe(subscription_);
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::Record(LogLevel level, std::string_view message) {
  Append(LocalTimeStamp("%Y-%m-%d %H:%M:%S") + " " + std::string(ToString(level)) + ": " + std::string(message) + "\n");
}

void LogFile::Append(std::string_view line) {
  if (full_) return;
  if (written_ + line.size() > kRunLimitBytes) {
    // Set before the notice is written, so the notice replaces the first line that would not fit
    // and later lines return at once.
    full_ = true;
    line = "... the rest of this run's log is left out (the file is full)\n";
  }
  // A failed write (a full disk) is not reported through the log: that would call back here.
  while (!line.empty()) {
    const ssize_t n = ::write(fd_, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    // Drops the rest of this line only; `full_` stays unset, so the next message tries again.
    if (n <= 0) return;
    written_ += static_cast<std::size_t>(n);
    line.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace engine
